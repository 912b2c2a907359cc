/*
 * Each step, whether from Go or update, runs through MoveStep, which adds the approach and the
 * weave to one position, bounds its height and writes it back once. The weave keeps its direction
 * and period start in lateralDir and lastLateralChangeTime between frames. SetTarget, the end of a
 * weave period and a hit on the height band each ask for a new random direction.
 */
#include "game/swarm/move_to_target.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/conventions.h"
#include "engine/math/random.h"
#include "game/combat/player.h"

namespace {
// Unit vector along v, or zero for a vector too short to have a direction.
glm::vec3 normalizedOrZero(const glm::vec3& v) {
  const float lengthSq = glm::dot(v, v);
  // The limit applies to the squared length, so vectors up to 0.00001 long count as zero.
  return lengthSq > 1e-10f ? v / std::sqrt(lengthSq) : glm::vec3(0.0f);
}
}  // namespace

Player* MoveToTarget::Target() const { return target_.get(); }

// A null target is stored too, and MoveStep then leaves the object where it is. Facing needs a
// non-zero offset, since a zero vector gives no forward direction.
void MoveToTarget::SetTarget(Player* target) {
  target_ = target;
  if (!target) return;
  const glm::vec3 toTarget = target->transform().position() - transform().position();
  CompteRandomLateralDir(toTarget);
  if (faceTargetOnSpawn && glm::dot(toTarget, toTarget) > 0.0f) transform().setForward(toTarget);
}

// Without a target the immediate step does nothing, but started_ stays set, so movement begins on
// the first update after one is assigned.
void MoveToTarget::Go() {
  started_ = true;
  MoveStep();
}

void MoveToTarget::update() { MoveStep(); }

void MoveToTarget::MoveStep() {
  const Player* target = target_.get();
  if (!started_ || !target) return;
  const float dt = engine::Time::deltaTime();
  const glm::vec3 position = transform().position();
  const glm::vec3 toTarget = target->transform().position() - position;
  const float distance = glm::length(toTarget);
  // There is no resting distance: at exactly keepDistanceToTarget the object already backs away.
  // With a keep-distance of 20 it approaches at 20.1 and retreats at 20.
  const float speed = distance > keepDistanceToTarget ? moveToTargetSpeed : -moveToTargetSpeed;
  const glm::vec3 step = normalizedOrZero(toTarget) * speed * dt;
  const glm::vec3 lateral = GetLateralMove(toTarget, dt);
  glm::vec3 moved = position + step + lateral;
  // Being pushed back into the height band redraws the weave direction, so the object does not
  // keep pressing against the same limit when random directions are on.
  if (ClampInBounds(moved, distance)) CompteRandomLateralDir(toTarget);
  transform().setPosition(moved);
  if (faceTarget && glm::dot(toTarget, toTarget) > 0.0f)
    transform().setRotation(engine::lookRotation(toTarget, engine::kUp));
}

glm::vec3 MoveToTarget::GetLateralMove(const glm::vec3& toTarget, float dt) {
  if (lateralSpeed == 0) return glm::vec3(0.0f);
  const float now = engine::Time::time();
  // A period of no length is over as soon as it starts.
  const float t = lateralChangeDirDuration > 0 ? (now - lastLateralChangeTime) / lateralChangeDirDuration : 1.0f;
  // The step is computed before the flip below, so the frame that ends a period still moves along
  // the old direction.
  const glm::vec3 step = lateralDir * lateralSpeedCurve.evaluate(t) * lateralSide * lateralSpeed * dt;
  if (t >= 1) {
    // The reversal matters for a fixed direction; with randomLateralDir set, the draw that follows
    // overwrites it.
    lateralDir = -lateralDir;
    lastLateralChangeTime = now;
    CompteRandomLateralDir(toTarget);
  }
  return step;
}

// The cross product gives a horizontal side at right angles to the target, which is then turned
// about the line to the target. If the target is straight above or below, the side is zero and so
// is the weave until the next draw.
void MoveToTarget::CompteRandomLateralDir(const glm::vec3& toTarget) {
  if (!randomLateralDir) return;
  const int degrees = engine::Random::range(0, 360);
  const glm::vec3 side = glm::cross(normalizedOrZero(toTarget), engine::kUp);
  lateralDir = engine::angleAxis(static_cast<float>(degrees), toTarget) * side;
}

// The distance is the one measured before the step, so the ceiling follows the starting position
// of the frame.
bool MoveToTarget::ClampInBounds(glm::vec3& position, float distance) const {
  return Clamp(position.y, yMin, GetYMax(distance));
}

float MoveToTarget::GetYMax(float distance) const { return distance < nearTargetRadius ? yMaxNearTarget : yMax; }

// Returns whether the value had to be changed; a value exactly on a limit counts as unchanged.
// Expects min not to exceed max.
bool MoveToTarget::Clamp(float& value, float min, float max) {
  const float clamped = value < min ? min : (value > max ? max : value);
  const bool changed = clamped != value;
  value = clamped;
  return changed;
}

namespace {
const engine::Reflect<MoveToTarget, engine::Component> reflectMoveToTarget{
    "MoveToTarget", [](auto& r) {
      r.field("faceTargetOnSpawn", &MoveToTarget::faceTargetOnSpawn)
          .field("faceTarget", &MoveToTarget::faceTarget)
          .field("moveToTargetSpeed", &MoveToTarget::moveToTargetSpeed)
          .field("keepDistanceToTarget", &MoveToTarget::keepDistanceToTarget)
          .field("lateralSpeed", &MoveToTarget::lateralSpeed)
          .field("lateralChangeDirDuration", &MoveToTarget::lateralChangeDirDuration)
          .field("randomLateralDir", &MoveToTarget::randomLateralDir)
          .field("lateralDir", &MoveToTarget::lateralDir)
          .field("lateralSpeedCurve", &MoveToTarget::lateralSpeedCurve)
          .field("yMin", &MoveToTarget::yMin)
          .field("yMax", &MoveToTarget::yMax)
          .field("nearTargetRadius", &MoveToTarget::nearTargetRadius)
          .field("yMaxNearTarget", &MoveToTarget::yMaxNearTarget)
          .operation("Go", &MoveToTarget::Go);
    }};
}  // namespace
