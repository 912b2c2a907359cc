#pragma once
// Root of a formation: a hierarchy of groups and movers that advance on the player
// together. Both operations address every active mover of the hierarchy, the root's own
// included.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class MoveToTarget;
class Player;

class SwarmShape : public engine::Component {
 public:
  engine::Ref<MoveToTarget> moveToTarget;

  void SetTarget(Player* target);
  void Go();

 private:
  void CollectMovers();
  std::vector<MoveToTarget*> movers_;
};
