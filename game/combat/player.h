#pragma once
// The player character. Each frame it turns to the orientation the touch drag asks for,
// makes its weapons fire while the finger is down and, once the finger has been lifted for
// a while, turns on its own towards the first dangerous hit target found in growing
// spheres around it. When the definition says so it also circles the arena centre.

#include <array>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/core/core_behaviour.h"

class Arena;
class FPSHoldInputsHandler;
class SpecialAttack;
class Weapon;

class Player : public CoreBehaviour {
 public:
  static constexpr int kTargetSearchCapacity = 256;
  // The automatic turn searches spheres growing by this radius, at most this many of them
  // (definitions with a larger autoRotateFindRadius are refused).
  static constexpr float kSearchRadiusStep = 5;
  static constexpr int kMaxSearchSteps = 200;
  static constexpr float kMaxFindRadius = kSearchRadiusStep * kMaxSearchSteps;

  std::vector<engine::Ref<Weapon>> weapons;
  engine::Ref<FPSHoldInputsHandler> inputsHandler;
  engine::Ref<SpecialAttack> specialAttack;
  float lookToTargetDeltaAngle = 0;  // pitch offset (degrees about the right axis) of automatic turns

  // Play has started; gates the circling move.
  bool Started = false;

  // Places the player on the arena's circle at a random angle, facing the world origin.
  void Setup(Arena* arena);
  // Starts an automatic turn towards lookTarget; with disableInputs dragging stays off until
  // the turn completes.
  void LookAtTarget(engine::Transform* lookTarget, bool disableInputs);

  void awake() override;
  void update() override;

 private:
  void GetNearestTarget(const PlayerDef& def);
  void UpdateRotateToTarget(const PlayerDef& def);
  void Moving(const PlayerDef& def);
  void EndRotateToTarget();

  float moveDir = 0;  // +1, -1 or 0: direction of the circling move
  engine::Ref<Arena> currentArena;
  float lastShootTime = 0;
  bool hasAutorotated = true;  // no automatic turn before the first touch
  engine::Ref<engine::Transform> lookTarget;
  bool rotateToTarget = false;
  glm::vec3 lastRotDir{0.0f};
  std::array<engine::Collider*, kTargetSearchCapacity> res{};
};
