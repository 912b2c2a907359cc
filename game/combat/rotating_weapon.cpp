/*
 * Ramps a spin speed up while the linked weapon shoots and back down otherwise, then turns the
 * object by that speed about its own axis on every update.
 */
#include "game/combat/rotating_weapon.h"

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/conventions.h"
#include "game/combat/weapon.h"

void RotatingWeapon::update() {
  const float dt = engine::Time::deltaTime();
  // A missing weapon counts as not shooting, so the spin just runs down.
  const bool shooting = weapon && weapon->IsShooting;
  rotationSpeed += (shooting ? rotationAccel : -rotationAccel) * dt;
  // The inner max keeps the upper bound at or above the lower one, as std::clamp requires; a
  // negative rotationSpeedMax therefore holds the part still.
  rotationSpeed = std::clamp(rotationSpeed, 0.0f, std::max(rotationSpeedMax, 0.0f));
  engine::Transform& t = transform();
  t.setLocalRotation(t.localRotation() * engine::angleAxis(rotationSpeed * dt, rotationAxe));
}

namespace {
const engine::Reflect<RotatingWeapon, engine::Component> reflectRotatingWeapon{
    "RotatingWeapon", [](auto& r) {
      r.field("weapon", &RotatingWeapon::weapon)
          .field("rotationAxe", &RotatingWeapon::rotationAxe)
          .field("rotationSpeedMax", &RotatingWeapon::rotationSpeedMax)
          .field("rotationAccel", &RotatingWeapon::rotationAccel)
          .field("rotationDeccel", &RotatingWeapon::rotationDeccel);
    }};
}  // namespace
