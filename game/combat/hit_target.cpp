/*
 * Runs a target's hit points from awake to death. Ordinary hits and forced kills share the OnHit
 * path, so both give the same sequence: hit effect, onHit, optional vibration, then on death
 * colliders off, onDie, the dead flag, explosion and optional destruction. The dead flag gates
 * both entry points, which is what makes death happen once.
 */
#include "game/combat/hit_target.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"

using VORN::OndraToolkit::FX;
using VORN::OndraToolkit::Vibration::VibrationManager;

void HitTarget::awake() {
  dead_ = false;
  hp_ = initHP;
}

void HitTarget::OnHit(int damages) {
  if (dead_) return;
  // HP is not clamped: 3 HP hit for 5 leaves -2, and the test below takes that as a kill just like
  // 0.
  hp_ -= damages;
  // At this object, under its parent (or under this object when it has none).
  FX::TryPlayInstance(hitFx.get(), &transform(), transform().parent());
  onHit.invoke();
  if (vibrationOnHit) VibrationManager::Vibrate(VibrationType::SMALL);
  if (hp_ > 0) return;
  for (const auto& collider : colliders)
    if (collider) collider->setEnabled(false);
  onDie.invoke();
  dead_ = true;
  FX::TryPlayInstance(explosionFx.get(), &transform(), transform().parent());
  if (destroyOnDeath)
    if (engine::Scene* owner = scene()) owner->destroy(&gameObject());
  if (vibrationOnDeath) VibrationManager::Vibrate(deathVibrationType);
}

void HitTarget::KillNow() {
  if (dead_) return;
  // With 1 HP left, one point of damage lands exactly on 0, so a target with 50 HP dies in this
  // single call.
  hp_ = 1;
  OnHit(1);
}

void HitTarget::ResetHP(int hp) {
  initHP = hp;
  hp_ = hp;
}

namespace {
const engine::Reflect<HitTarget, engine::Component> reflectHitTarget{
    "HitTarget", [](auto& r) {
      r.field("colliders", &HitTarget::colliders)
          .field("initHP", &HitTarget::initHP)
          .field("explosionFx", &HitTarget::explosionFx)
          .field("hitFx", &HitTarget::hitFx)
          .field("destroyOnDeath", &HitTarget::destroyOnDeath)
          .field("dangerous", &HitTarget::dangerous)
          .field("vibrationOnHit", &HitTarget::vibrationOnHit)
          .field("vibrationOnDeath", &HitTarget::vibrationOnDeath)
          .field("deathVibrationType", &HitTarget::deathVibrationType)
          .field("onHit", &HitTarget::onHit)
          .field("onDie", &HitTarget::onDie)
          .operation("OnHit", &HitTarget::OnHit)
          .operation("KillNow", &HitTarget::KillNow);
    }};
}  // namespace
