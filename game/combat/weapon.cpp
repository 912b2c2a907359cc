/*
 * Fires sphere-cast shots from the physics step while IsShooting is set. Each shot stamps its
 * time, shows the muzzle effects, finds the nearest hit, then gives tracer and sound feedback,
 * raises onShoot and applies damage. Shots and muzzle effects keep separate clocks, lastShootTime
 * and lastShootPsTime, so a fast weapon can fire more often than it flashes.
 */
#include "game/combat/weapon.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/math/conventions.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/combat/hit_target.h"
#include "game/fx/shot_tracer.h"
#include "toolkit/pooling/pools_manager.h"

namespace {
const int kShootTrigger = engine::Animator::stringToHash("Shoot");
}  // namespace

Weapon::Weapon() : hits(kHitCapacity) {}

void Weapon::fixedUpdate() {
  if (!IsShooting) {
    // Each release re-arms the half-period delay that an alt weapon gets in ShootFx.
    firstShoot = true;
    return;
  }
  const ::CoreDef* def = CoreDef();
  if (!def) return;
  // lastShootTime survives a release, so quick tapping cannot beat the cooldown. A cooldown of 0.1
  // s with scale 0.5 lets a shot go at the first physics step more than 0.05 s after the last.
  if (def->weaponDef.cooldown * cooldownScale < engine::Time::time() - lastShootTime) Shoot();
}

void Weapon::Shoot() {
  // Stamped before the checks below, so a shot that stops for want of a shootOrigin still uses up
  // the cooldown.
  lastShootTime = engine::Time::time();
  ShootFx();
  const ::CoreDef* def = CoreDef();
  if (!def || !shootOrigin) return;
  const glm::vec3 origin = shootOrigin->position();
  const glm::vec3 forward = shootOrigin->forward();
  const int count = engine::Physics::sphereCast(origin, def->weaponDef.bulletCastRadius, forward, engine::kInfinity,
                                                hits.data(), kHitCapacity);
  if (count <= 0) {
    onShoot.invoke(false);
    return ShotFeedback(origin + forward * tracerRange);
  }
  // The scan does not rely on the order of the cast's results; on equal distances the earlier one
  // stays.
  const engine::RaycastHit* nearest = &hits[0];
  for (int i = 1; i < count; ++i)
    if (hits[i].distance < nearest->distance) nearest = &hits[i];
  // The tracer ends on the centre line at the hit's distance, while the hit effect uses the
  // contact point, which can lie off to the side because the cast has a radius.
  ShotFeedback(origin + forward * nearest->distance);
  // Whatever is nearest absorbs the shot, even when it is not a target.
  HitTarget* target = nearest->collider->getComponentInParent<HitTarget>();
  // Raised before the damage, so these listeners run ahead of the target's onHit and onDie.
  onShoot.invoke(target != nullptr);
  if (!target) return;
  if (hitPs) hitPs->emit(1, nearest->point);
  target->OnHit(damages);
}

void Weapon::ShootFx() {
  const float now = engine::Time::time();
  float elapsed = now - lastShootPsTime;
  // For an alt weapon's first shot the effect clock is set back by half a period. With a delay of
  // 0.2 s elapsed becomes 0.1, so this shot shows nothing and the effects come with the first shot
  // more than 0.1 s later.
  if (firstShoot && alt) {
    firstShoot = false;
    lastShootPsTime = now - 0.5f * minShootPsDelay;
    elapsed = 0.5f * minShootPsDelay;
  }
  if (elapsed <= minShootPsDelay) return;
  for (const auto& ps : shootPs)
    if (ps) ps->emit(1);
  if (anim) anim->setTrigger(kShootTrigger);
  lastShootPsTime = now;
  firstShoot = false;
}

// The tracer goes beside the player, not under it: it stays where it was fired while the
// player turns.
void Weapon::ShotFeedback(const glm::vec3& end) {
  if (tracerPrefab) {
    engine::Transform* player = transform().parent();
    engine::Transform* parent = player ? player->parent() : nullptr;
    using VORN::OndraToolkit::Pooling::PoolsManager;
    // Reads shootOrigin unchecked: Shoot returns before calling this when it is unset.
    if (ShotTracer* tracer =
            PoolsManager::InstantiatePrefab(tracerPrefab.get(), parent, glm::vec3(0.0f), engine::kIdentity, true))
      tracer->Fire(shootOrigin->position(), end);
  }
  if (shootSources.empty()) return;
  // Wrapping before use keeps the index valid even if the list has shrunk. Three sources play 0,
  // 1, 2, 0, and an unset one takes its turn silently.
  nextSource_ %= shootSources.size();
  engine::AudioSource* source = shootSources[nextSource_++].get();
  if (!source) return;
  // A variation of 0.06 gives a pitch between 0.94 and 1.06.
  source->pitch = 1.0f + pitchRandom_.range(-shootPitchVariation, shootPitchVariation);
  source->play();
}

namespace {
const engine::Reflect<Weapon, CoreBehaviour> reflectWeapon{"Weapon", [](auto& r) {
                                                             r.field("shootPs", &Weapon::shootPs)
                                                                 .field("minShootPsDelay", &Weapon::minShootPsDelay)
                                                                 .field("hitPs", &Weapon::hitPs)
                                                                 .field("shootOrigin", &Weapon::shootOrigin)
                                                                 .field("anim", &Weapon::anim)
                                                                 .field("alt", &Weapon::alt)
                                                                 .field("tracerPrefab", &Weapon::tracerPrefab)
                                                                 .field("tracerRange", &Weapon::tracerRange)
                                                                 .field("shootSources", &Weapon::shootSources)
                                                                 .field("shootPitchVariation",
                                                                        &Weapon::shootPitchVariation);
                                                           }};
}  // namespace
