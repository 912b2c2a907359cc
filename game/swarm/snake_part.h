#pragma once
// One link of a snake: a swarm group whose follower trails the part in front. When every
// element of a body part with a part behind it is dead, the part leaves the chain and the
// part behind follows the part in front instead. The head (no follower) and the tail (no
// part behind) never unlink.

#include "engine/core/component.h"
#include "engine/core/object.h"

class FollowerExact;
class SwarmGroup;

class SnakePart : public engine::Component {
 public:
  // Set when the chain is built.
  engine::Ref<SwarmGroup> group;
  engine::Ref<FollowerExact> follower;  // unset on the head
  engine::Ref<SnakePart> previous;      // the part in front
  engine::Ref<SnakePart> next;          // the part behind; unset on the tail
  bool alive = true;                    // still linked in the chain

  void update() override;
};
