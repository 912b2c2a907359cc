#pragma once
// A weapon on the player. The player sets IsShooting every frame from the finger state; the
// weapon fires in its physics steps at the rate WeaponDef.cooldown allows. A shot is one
// sphere cast from the muzzle along its forward axis: the nearest thing hit takes the shot,
// and only a hit target behind it loses 1 HP. Muzzle effects and the "Shoot" animation
// are shown at most once per minShootPsDelay; an `alt` weapon shows them half a period out
// of step, so two weapons alternate.

#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/random.h"
#include "engine/physics/physics_world.h"
#include "engine/render/particle_system.h"
#include "game/core/core_behaviour.h"

class ShotTracer;

class Weapon : public CoreBehaviour {
 public:
  static constexpr int kHitCapacity = 1024;

  // Authored.
  std::vector<engine::Ref<engine::ParticleSystem>> shootPs;
  float minShootPsDelay = 0;
  engine::Ref<engine::ParticleSystem> hitPs;
  engine::Ref<engine::Transform> shootOrigin;
  engine::Ref<engine::Animator> anim;
  bool alt = false;
  engine::Ref<ShotTracer> tracerPrefab;                        // none: no tracer
  float tracerRange = 60;                                      // length of a tracer that hit nothing
  std::vector<engine::Ref<engine::AudioSource>> shootSources;  // played in turn, one per shot
  float shootPitchVariation = 0.06f;                           // each shot's pitch is 1 +- this

  // Written by the player every frame.
  bool IsShooting = false;
  // Written by the upgrades at each warm-up: the cooldown's multiplier and the HP a shot takes.
  float cooldownScale = 1;
  int damages = 1;

  // Raised by every shot: true when it hit a target.
  engine::Event<bool> onShoot;

  float lastShootTime = 0;
  float lastShootPsTime = 0;
  std::vector<engine::RaycastHit> hits;
  bool firstShoot = true;

  Weapon();

  // Fires one shot now; the weapon's own physics step calls it when the cooldown has passed.
  void Shoot();

  void fixedUpdate() override;

 private:
  void ShootFx();
  void ShotFeedback(const glm::vec3& end);

  std::size_t nextSource_ = 0;
  engine::RandomGenerator pitchRandom_;
};
