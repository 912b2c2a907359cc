#pragma once
// Spins a part of a weapon (a barrel) up while the weapon fires and down when it stops, at
// rotationAccel both ways.

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

class Weapon;

class RotatingWeapon : public engine::Component {
 public:
  // Authored.
  engine::Ref<Weapon> weapon;
  glm::vec3 rotationAxe{0.0f, 0.0f, 1.0f};  // in the part's local axes
  float rotationSpeedMax = 0;               // degrees per second
  float rotationAccel = 0;                  // degrees per second squared
  float rotationDeccel = 0;                 // carried for the content; the spin slows at rotationAccel

  float rotationSpeed = 0;  // degrees per second

  void update() override;
};
