#pragma once
// A formation that charges: it closes in like any other, and once within triggerDistance of
// the player it stops, its elements flash for windupDuration (the moment to shoot it), then
// it rushes in a straight line, at dashSpeed, through the point where the player stood when
// the flashing ended, for dashDistance; after recoverDuration it closes in again. The mover
// is paused during the windup, the charge and the recovery.

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "toolkit/audio/sfx.h"

class MoveToTarget;
class SwarmGroup;

class Dasher : public engine::Component {
 public:
  enum class Phase { Approach, Windup, Charge, Recover };

  // Authored.
  engine::Ref<MoveToTarget> mover;
  engine::Ref<SwarmGroup> group;  // whose elements flash
  float triggerDistance = 9;
  float windupDuration = 0.8f;
  float flashPeriod = 0.16f;  // a full on-off cycle of the flashing
  float dashSpeed = 14;
  float dashDistance = 14;
  float recoverDuration = 1.2f;
  engine::Ref<engine::Material> flashMat;
  VORN::OndraToolkit::SFX windupSFX;  // may be empty

  Phase CurrentPhase() const { return phase_; }
  const glm::vec3& DashDirection() const { return dashDir_; }

  void update() override;

 private:
  void Enter(Phase phase);
  void UpdateApproach();
  void UpdateWindup(float elapsed);
  void UpdateCharge();
  void Flash(bool on);

  Phase phase_ = Phase::Approach;
  float phaseStart_ = 0;
  glm::vec3 dashDir_{0.0f, 0.0f, 1.0f};
  float dashed_ = 0;
  bool flashOn_ = false;
};
