#pragma once
// A formation behind a shield: the shield (a hit target of its own, which absorbs every shot
// that meets it) turns towards the player, but slowly, so a player circling the arena can
// shoot past its edge; shot through, it breaks. Once the group behind it is gone the
// shield breaks too.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class HitTarget;
class MoveToTarget;
class SwarmGroup;

class ShieldBearer : public engine::Component {
 public:
  // Authored.
  engine::Ref<HitTarget> shield;
  engine::Ref<engine::Transform> pivot;  // turns the shield around the group
  engine::Ref<SwarmGroup> group;
  engine::Ref<MoveToTarget> mover;  // whose target the shield turns to
  float turnSpeed = 30;             // degrees per second

  void update() override;
};
