#pragma once
// Makes anything hittable: integer hit points, a hit and an explosion effect, optional
// vibrations, and the colliders switched off on death so no later query finds the target.
//
// A killing hit raises onHit before onDie, and Dead is still false while the onDie
// listeners run. A dead target ignores every further hit and raises nothing.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "toolkit/effects/fx.h"
#include "toolkit/vibration/vibration_manager.h"

class HitTarget : public engine::Component {
 public:
  using VibrationType = VORN::OndraToolkit::Vibration::VibrationManager::VibrationType;

  // Authored.
  std::vector<engine::Ref<engine::Collider>> colliders;
  int initHP = 1;
  engine::Ref<VORN::OndraToolkit::FX> explosionFx;
  engine::Ref<VORN::OndraToolkit::FX> hitFx;
  bool destroyOnDeath = false;
  bool dangerous = true;
  bool vibrationOnHit = false;
  bool vibrationOnDeath = false;
  VibrationType deathVibrationType = VibrationType::SMALL;

  engine::Event<> onHit;
  engine::Event<> onDie;

  int HP() const { return hp_; }
  bool Dead() const { return dead_; }
  void SetDead(bool dead) { dead_ = dead; }

  // Applies a hit; negative damage heals and still counts as a hit.
  void OnHit(int damages);
  // Kills through the normal hit path whatever the HP; nothing on a dead target.
  void KillNow();
  // Gives a target that has not been hit yet new hit points (initHP and HP alike).
  void ResetHP(int hp);

  void awake() override;

 private:
  int hp_ = 0;
  bool dead_ = false;
};
