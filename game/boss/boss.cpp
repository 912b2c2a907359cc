/*
 * Runs the boss as a one-way passage that ends in Dead. update() polls the armour and opens the
 * core once none is left, while death arrives through the core's onDie event. Health() measures
 * what remains against the total counted in start(). The slow-motion beat started by Die() is
 * ended by its routine, by disabling or by destruction, whichever comes first.
 */
#include "game/boss/boss.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "game/boss/boss_segments.h"
#include "game/combat/hit_target.h"
#include "game/swarm/swarm_group.h"
#include "game/swarm/swarm_manager.h"
#include "game/swarm/swarm_spawner.h"
#include "toolkit/effects/fx_cam_animator.h"
#include "toolkit/pooling/pooled_object.h"
#include "toolkit/vibration/vibration_manager.h"

using VORN::OndraToolkit::Vibration::VibrationManager;

namespace {
// The scene's living boss, kept by the scene as one of its subsystems.
struct CurrentBoss {
  engine::Ref<Boss> boss;
};

bool standing(const engine::Ref<HitTarget>& target) { return target && !target->Dead(); }

// Rounds to the nearest whole number and never returns less than 1, so a target always has
// something to break.
int scaled(int hp, float factor) { return std::max(1, static_cast<int>(std::lround(hp * factor))); }

void setCoreOpen(HitTarget& core, bool open) {
  core.dangerous = open;
  for (const auto& collider : core.colliders)
    if (collider) collider->setEnabled(open);
}

// Does nothing without a main camera or an animator on it.
void shake(const char* trigger) {
  engine::Camera* camera = engine::Camera::main();
  if (auto* cam = camera ? camera->getComponent<VORN::OndraToolkit::FXCamAnimator>() : nullptr) cam->Trigger(trigger);
}
}  // namespace

Boss* Boss::Current(const engine::Scene* scene) {
  const CurrentBoss* current = scene ? scene->findSubsystem<CurrentBoss>() : nullptr;
  return current ? current->boss.get() : nullptr;
}

void Boss::Grow(std::int64_t levelIdx) {
  // A negative index counts as 0. At growth 0.1 and index 3 the factor is 1.3, so 50 hit points
  // become 65.
  const float factor = 1.0f + growthPerLevel * static_cast<float>(std::max<std::int64_t>(levelIdx, 0));
  if (core) core->initHP = scaled(core->initHP, factor);
  for (const auto& piece : armour)
    if (piece) piece->initHP = scaled(piece->initHP, factor);
  // Build() leaves an existing body alone, so the segments made here survive the Build(0) in
  // awake().
  if (segments) segments->Build(levelIdx);
}

void Boss::awake() {
  phase_ = Phase::Armoured;
  if (segments) segments->Build(0);  // a boss nobody grew still gets its body
  if (!core) return;
  // A boss without any armour opens its core here already; the phase stays Armoured until the
  // first update() calls Expose().
  setCoreOpen(*core, !ArmourLeft());
  // The handler holds a reference instead of this, so it can check that the boss still exists
  // before calling Die().
  engine::Ref<Boss> self(this);
  coreDieSub_ = core->onDie.subscribe([self] {
    if (self) self->Die();
  });
}

void Boss::start() {
  // A boss that starts later replaces the earlier one here.
  if (engine::Scene* s = scene()) s->subsystem<CurrentBoss>().boss = this;
  totalUnits_ = TotalUnits();
}

bool Boss::ArmourLeft() const {
  for (const auto& piece : armour)
    if (standing(piece)) return true;
  if (segments)
    for (const auto& group : segments->groups)
      // A segment not spawned yet (no manager) still counts as armour.
      if (group && (!group->manager || group->RemainingCount() > 0)) return true;
  return false;
}

int Boss::TotalUnits() const {
  int total = core ? core->initHP : 0;
  for (const auto& piece : armour)
    if (piece) total += piece->initHP;
  if (segments)
    for (const auto& group : segments->groups)
      if (group) total += group->initCount;
  return total;
}

float Boss::Health() const {
  if (phase_ == Phase::Dead) return 0;
  // Before start() has stored a total, it is counted on the spot.
  const int total = totalUnits_ > 0 ? totalUnits_ : TotalUnits();
  if (total <= 0) return 0;
  int left = standing(core) ? std::max(core->HP(), 0) : 0;
  for (const auto& piece : armour)
    if (standing(piece)) left += std::max(piece->HP(), 0);
  // A group without a manager has not spawned yet and counts in full, so the bar does not begin
  // short. With a core of 100, two pieces of 50 and three segments of 10 the total is 230; losing
  // one piece leaves 180, about 0.78.
  if (segments)
    for (const auto& group : segments->groups)
      if (group) left += group->manager ? group->RemainingCount() : group->initCount;
  return std::clamp(static_cast<float>(left) / static_cast<float>(total), 0.0f, 1.0f);
}

void Boss::update() {
  if (phase_ == Phase::Armoured && !ArmourLeft()) Expose();
}

void Boss::Expose() {
  phase_ = Phase::Exposed;
  if (core) setCoreOpen(*core, true);
  // Multiplies the delay in place, so a second call would shrink it again (0.6 twice gives 0.36).
  // The phase check in update() keeps this to one call.
  if (spawner) spawner->spawnDelay *= exposedSpawnDelayScale;
  exposedSFX.Play(&transform());
  shake("ShakeLight");
  onPhaseChanged.invoke();
}

void Boss::Die() {
  if (phase_ == Phase::Dead) return;
  // Set before the groups are killed and listeners are told, so whatever they trigger already sees
  // a dead boss and a repeated Die() returns at once.
  phase_ = Phase::Dead;
  if (segments)
    for (const auto& group : segments->groups)
      if (group && group->manager) group->KillAll();
  KeepEffects();
  deathSFX.Play(&transform());
  shake("Shake");
  VibrationManager::Vibrate(VibrationManager::VibrationType::BIG);
  onPhaseChanged.invoke();
  // No beat when the clock is stopped, since setting a scale would start it again, nor when the
  // boss is inactive, since onDisable() could then have passed already and would not end the beat.
  if (deathSlowDuration <= 0 || engine::Time::timeScale() == 0.0f || !isActiveAndEnabled()) return;
  slowing_ = true;
  engine::Time::setTimeScale(deathTimeScale);
  startRoutine(SlowMotion());
}

void Boss::KeepEffects() {
  engine::Transform* coreObject = core ? &core->transform() : nullptr;
  // A core on the boss's own object needs no rescue: its effects already hang under the boss.
  if (!coreObject || coreObject == &transform()) return;
  std::vector<VORN::OndraToolkit::Pooling::PooledObject*> effects;
  coreObject->gameObject().getComponentsInChildren(effects, true);
  // The effects were gathered into a list first, so moving them does not change the hierarchy
  // while it is being searched.
  for (VORN::OndraToolkit::Pooling::PooledObject* effect : effects) effect->transform().setParent(&transform());
}

engine::Routine Boss::SlowMotion() {
  // Waits in real time: at a time scale of 0.25, 0.9 game seconds would last 3.6 real ones.
  co_await engine::waitRealSeconds(deathSlowDuration);
  EndSlowMotion();
}

// Someone else may own the clock by now (a pause): the beat then just ends.
void Boss::EndSlowMotion() {
  // The routine, onDisable() and onDestroy() all end here; the flag lets only the first of them
  // touch the clock.
  if (!slowing_) return;
  slowing_ = false;
  if (engine::Time::timeScale() == deathTimeScale) engine::Time::setTimeScale(1.0f);
}

void Boss::onDisable() { EndSlowMotion(); }

void Boss::onDestroy() {
  EndSlowMotion();
  if (core && coreDieSub_) core->onDie.unsubscribe(coreDieSub_);
  CurrentBoss* current = scene() ? scene()->findSubsystem<CurrentBoss>() : nullptr;
  // Clears the entry only if it is still this boss, so one that started later stays current.
  if (current && current->boss.get() == this) current->boss = nullptr;
}

namespace {
const engine::Reflect<Boss, engine::Component> reflectBoss{
    "Boss", [](auto& r) {
      // NonNegative still admits 0: a deathSlowDuration of 0 turns the slow-motion beat off.
      r.field("nameKey", &Boss::nameKey)
          .field("core", &Boss::core)
          .field("armour", &Boss::armour)
          .field("segments", &Boss::segments)
          .field("spawner", &Boss::spawner)
          .field("exposedSpawnDelayScale", &Boss::exposedSpawnDelayScale, engine::FieldRule::NonNegative)
          .field("growthPerLevel", &Boss::growthPerLevel, engine::FieldRule::NonNegative)
          .field("deathTimeScale", &Boss::deathTimeScale, engine::FieldRule::NonNegative)
          .field("deathSlowDuration", &Boss::deathSlowDuration, engine::FieldRule::NonNegative)
          .field("exposedSFX", &Boss::exposedSFX)
          .field("deathSFX", &Boss::deathSFX)
          .field("onPhaseChanged", &Boss::onPhaseChanged);
    }};
}  // namespace
