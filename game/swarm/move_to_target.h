#pragma once
// Carries formations and spawners towards the player. Each frame, once started, it steps
// straight at the target (or away from it inside the keep-distance), adds a sideways weave
// whose strength follows a curve over each period, and keeps its height inside a band
// whose ceiling drops near the target. Only the height is bounded.

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/curve.h"

class Player;

class MoveToTarget : public engine::Component {
 public:
  // Authored.
  bool faceTargetOnSpawn = true;
  bool faceTarget = false;
  float moveToTargetSpeed = 0;
  float keepDistanceToTarget = 0;
  float lateralSpeed = 0;  // 0 switches the weave off
  float lateralChangeDirDuration = 0;
  bool randomLateralDir = false;
  glm::vec3 lateralDir{0.0f};
  engine::Curve lateralSpeedCurve;
  float yMin = 10;
  float yMax = 100;
  float nearTargetRadius = 0;
  float yMaxNearTarget = 0;

  // Run time.
  float lateralSide = 1;
  float lastLateralChangeTime = 0;

  Player* Target() const;
  bool Started() const { return started_; }
  void SetStarted(bool started) { started_ = started; }

  // Targets the player, draws a weave direction, and faces the target when asked to.
  void SetTarget(Player* target);
  // Starts moving and takes one step at once.
  void Go();

  void update() override;

 private:
  void MoveStep();
  glm::vec3 GetLateralMove(const glm::vec3& toTarget, float dt);
  void CompteRandomLateralDir(const glm::vec3& toTarget);
  bool ClampInBounds(glm::vec3& position, float distance) const;
  float GetYMax(float distance) const;
  static bool Clamp(float& value, float min, float max);

  engine::Ref<Player> target_;
  bool started_ = false;
};
