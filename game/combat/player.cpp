/*
 * Steers the player from three sources: the held drag, an automatic turn towards a target, and the
 * circling move. A held finger writes the drag's rotation and re-arms the idle search; after
 * autoRotateDelay without a finger, the search picks a target and sets rotateToTarget. The turn
 * then advances a little each frame until it is nearly aligned, or its target is gone, and hands
 * steering back to the inputs handler. LookAtTarget enters the same turn from outside.
 */
#include "game/combat/player.h"

#include <cmath>
#include <glm/ext/scalar_constants.hpp>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/conventions.h"
#include "engine/math/random.h"
#include "engine/physics/physics.h"
#include "engine/system/application.h"
#include "game/combat/fps_hold_inputs_handler.h"
#include "game/combat/hit_target.h"
#include "game/combat/special_attack.h"
#include "game/combat/weapon.h"
#include "game/core/arena.h"

namespace {
// A missing definition is broken content: fail loudly rather than read through null.
const PlayerDef& required(const ::CoreDef* def) {
  if (!def) throw std::logic_error("Player has no CoreDef");
  return def->player;
}
}  // namespace

void Player::awake() {
  const PlayerDef& def = required(CoreDef());
  if (inputsHandler) inputsHandler->sensibility = def.aimSensibility;
  // An even coin toss picks the circling direction; 0 makes every step of Moving a turn of zero
  // degrees.
  moveDir = def.move ? (engine::Random::value() < 0.5f ? 1.0f : -1.0f) : 0.0f;
  Started = false;
}

void Player::Setup(Arena* arena) {
  currentArena = arena;
  const float a = engine::Random::range(0.0f, 2.0f * glm::pi<float>());
  const float r = arena->playerRotationRadius;
  const glm::vec3 position(std::cos(a) * r, required(CoreDef()).startY, std::sin(a) * r);
  transform().setPosition(position);
  // The height counts too: at angle 0 with radius 10 and startY 2 the position is (10, 2, 0) and
  // forward (-10, -2, 0), slightly downwards.
  transform().setForward(-position);
}

void Player::LookAtTarget(engine::Transform* target, bool disableInputs) {
  lookTarget = target;
  rotateToTarget = true;
  // Keeps the idle search from choosing another target once this turn ends; the next hold re-arms
  // it.
  hasAutorotated = true;
  if (disableInputs) inputsHandler->SetActive(false);
}

void Player::update() {
  if (!inputsHandler) return;
  const PlayerDef& def = required(CoreDef());
  FPSHoldInputsHandler& inputs = *inputsHandler;
  // Depends on the finger alone, so weapons also fire while steering is switched off.
  for (const auto& weapon : weapons)
    if (weapon) weapon->IsShooting = inputs.IsDown();

  if (inputs.IsDown()) {
    lastShootTime = engine::Time::time();
    // A drag breaks off an automatic turn only while steering is active; a turn started with
    // disableInputs carries on under a held finger.
    if (rotateToTarget && inputs.IsActive()) rotateToTarget = false;
    if (inputs.IsActive()) transform().setRotation(engine::eulerToQuat(inputs.TargetRotation()));
    hasAutorotated = false;
  } else if (!hasAutorotated && !rotateToTarget && engine::Time::time() - lastShootTime > def.autoRotateDelay) {
    GetNearestTarget(def);
  }
  UpdateRotateToTarget(def);
  Moving(def);
  if (engine::Application::isEditor() && engine::Input::getKeyDown(engine::Key::Space) && specialAttack)
    specialAttack->Fire();
}

// When nothing dangerous is found the flags stay as they are, so the search runs again next frame.
// Within one sphere the first dangerous result wins, so the choice is near but not strictly the
// nearest.
void Player::GetNearestTarget(const PlayerDef& def) {
  const glm::vec3 center = transform().position();
  for (int step = 1; step <= kMaxSearchSteps; ++step) {
    const float radius = kSearchRadiusStep * static_cast<float>(step);
    // The limit itself is excluded: a find radius of 12 searches spheres of 5 and 10. Written as a
    // negation, the test also stops on NaN.
    if (!(radius < def.autoRotateFindRadius)) return;
    const int count = engine::Physics::overlapSphere(center, radius, res.data(), kTargetSearchCapacity);
    for (int i = 0; i < count; ++i) {
      HitTarget* target = res[i]->getComponentInParent<HitTarget>();
      if (!target || !target->dangerous) continue;
      lookTarget = &target->transform();
      hasAutorotated = true;
      rotateToTarget = true;
      return;
    }
  }
}

void Player::UpdateRotateToTarget(const PlayerDef& def) {
  if (!rotateToTarget) return;
  if (!lookTarget) return EndRotateToTarget();  // the target went away mid-turn
  engine::Transform& t = transform();
  // Taken afresh each frame, so the turn keeps up with a moving target.
  const glm::vec3 d = lookTarget->position() - t.position();
  lastRotDir = engine::angleAxis(lookToTargetDeltaAngle, t.right()) * d;
  const glm::quat goal = engine::lookRotation(lastRotDir, engine::kUp);
  // Caps the step by frame time: 90 degrees per second over 0.02 s turns at most 1.8 degrees.
  const glm::quat rotation = engine::rotateTowards(t.rotation(), goal, def.autoRotateSpeed * engine::Time::deltaTime());
  t.setRotation(rotation);
  if (engine::angleBetween(rotation, goal) < 1.0f) EndRotateToTarget();
}

void Player::EndRotateToTarget() {
  // Undoes the switch-off LookAtTarget may have made; every end of a turn must pass here unless a
  // drag broke it off.
  inputsHandler->SetActive(true);
  rotateToTarget = false;
}

void Player::Moving(const PlayerDef& def) {
  if (!Started) return;
  const float degrees = moveDir * def.moveRotationSpeed * engine::Time::deltaTime();
  // Moves the position only, about the up axis through the world origin, so radius and height stay
  // and the facing is untouched.
  transform().setPosition(engine::rotatePointAround(transform().position(), engine::kZero, engine::kUp, degrees));
}

namespace {
const auto playerFields = [](auto& r) {
  r.field("weapons", &Player::weapons)
      .field("inputsHandler", &Player::inputsHandler)
      .field("specialAttack", &Player::specialAttack)
      .field("lookToTargetDeltaAngle", &Player::lookToTargetDeltaAngle);
};
const engine::Reflect<Player, CoreBehaviour> reflectPlayer{"Player", playerFields};
}  // namespace
