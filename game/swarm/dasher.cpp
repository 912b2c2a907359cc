/*
 * Moves a swarm group through a repeating attack: approach, flashing wind-up, straight charge,
 * recovery. Enter() makes every phase change, restarting the phase clock, running the mover only
 * during the approach and clearing the flash outside the wind-up. update() hands each frame to the
 * current phase. The wind-up and recovery end by time, the charge by distance covered.
 */
#include "game/swarm/dasher.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/combat/player.h"
#include "game/swarm/move_to_target.h"
#include "game/swarm/swarm_elem.h"
#include "game/swarm/swarm_group.h"
#include "game/swarm/swarm_manager.h"

void Dasher::update() {
  if (!mover) return;
  const float elapsed = engine::Time::time() - phaseStart_;
  switch (phase_) {
    case Phase::Approach:
      return UpdateApproach();
    case Phase::Windup:
      return UpdateWindup(elapsed);
    case Phase::Charge:
      return UpdateCharge();
    case Phase::Recover:
      if (elapsed > recoverDuration) Enter(Phase::Approach);
      return;
  }
}

void Dasher::Enter(Phase phase) {
  phase_ = phase;
  phaseStart_ = engine::Time::time();
  // The mover stands still outside the approach; otherwise it would steer the object while the
  // charge sets its position directly.
  mover->SetStarted(phase == Phase::Approach);
  if (phase == Phase::Windup) windupSFX.Play(&transform());
  if (phase != Phase::Windup) Flash(false);
}

void Dasher::UpdateApproach() {
  const Player* player = mover->Target();
  // Also waits while the mover has not been started, so no wind-up begins before the group is
  // moving.
  if (!mover->Started() || !player) return;
  const glm::vec3 d = player->transform().position() - transform().position();
  // Compares squares to avoid a root: a trigger distance of 3 fires at a squared distance of 9 or
  // less. The field rule keeps the distance from being negative.
  if (glm::dot(d, d) <= triggerDistance * triggerDistance) Enter(Phase::Windup);
}

void Dasher::UpdateWindup(float elapsed) {
  // On for the first half of each period: with 0.2, lit from 0 to 0.1 s and dark until 0.2. A
  // period of 0 means no flashing and keeps fmod from dividing by zero.
  if (flashPeriod > 0) Flash(std::fmod(elapsed, flashPeriod) < 0.5f * flashPeriod);
  if (elapsed <= windupDuration) return;
  const Player* player = mover->Target();
  // The direction is taken once, at the end of the wind-up, and the charge does not follow a
  // player who moves afterwards. Without a player it goes straight ahead.
  const glm::vec3 d = player ? player->transform().position() - transform().position() : transform().forward();
  const float length = glm::length(d);
  // A player at almost the same point gives no usable direction, so a fixed axis replaces a
  // division by nearly zero.
  dashDir_ = length > 1e-4f ? d / length : glm::vec3(0.0f, 0.0f, 1.0f);
  dashed_ = 0;
  Enter(Phase::Charge);
}

void Dasher::UpdateCharge() {
  const float step = dashSpeed * engine::Time::deltaTime();
  transform().setPosition(transform().position() + dashDir_ * step);
  dashed_ += step;
  // The step is not shortened to fit, so the charge can run past dashDistance by less than one
  // frame's movement.
  if (dashed_ >= dashDistance) Enter(Phase::Recover);
}

void Dasher::Flash(bool on) {
  // Called every frame of the wind-up; this limits the walk over all elements to the moments when
  // the state flips.
  if (on == flashOn_) return;
  flashOn_ = on;
  const SwarmGroup* owner = group.get();
  SwarmManager* manager = owner ? owner->manager.get() : nullptr;
  if (!manager) return;
  for (SwarmElem* elem : manager->allElems) {
    // The manager's list holds other groups' elements too. Those with a death time are skipped so
    // that their material is not replaced by the flash or the living one.
    if (elem->group.get() != owner || elem->deathTime() >= 0) continue;
    engine::Material* material = on && flashMat ? flashMat.get() : elem->aliveMat.get();
    for (const auto& renderer : elem->renderers)
      if (renderer) renderer->setSharedMaterial(material);
  }
}

namespace {
const engine::Reflect<Dasher, engine::Component> reflectDasher{
    "Dasher", [](auto& r) {
      r.field("mover", &Dasher::mover)
          .field("group", &Dasher::group)
          .field("triggerDistance", &Dasher::triggerDistance, engine::FieldRule::NonNegative)
          .field("windupDuration", &Dasher::windupDuration, engine::FieldRule::NonNegative)
          .field("flashPeriod", &Dasher::flashPeriod, engine::FieldRule::NonNegative)
          .field("dashSpeed", &Dasher::dashSpeed, engine::FieldRule::NonNegative)
          .field("dashDistance", &Dasher::dashDistance, engine::FieldRule::NonNegative)
          .field("recoverDuration", &Dasher::recoverDuration, engine::FieldRule::NonNegative)
          .field("flashMat", &Dasher::flashMat)
          .field("windupSFX", &Dasher::windupSFX);
    }};
}  // namespace
