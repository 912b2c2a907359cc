#pragma once
// Particle effects simulated on the game clock, in world space.
//
// A played system runs emission cycles of `duration` seconds: each cycle starts with a
// burst of `burstCount` particles and emits `rateOverTime` per second; a looping system
// starts the next cycle when one ends, otherwise emission stops. Particles leave the
// system's position along its forward axis, within a cone of `spreadAngle` degrees, at
// `startSpeed`, fall under `gravity`, and fade from the start to the end colour and size
// until their lifetime is over. emit() adds particles at once, whether or not the system
// plays. At most `maxParticles` live at a time: further ones are not emitted.
//
// Particles live in contiguous arrays sized once (at creation, or when maxParticles grows),
// so emitting and simulating allocate nothing; a back end draws them as billboards from
// positions(), colors() and sizes().

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>

#include "engine/core/component.h"
#include "engine/core/slot_columns.h"
#include "engine/math/random.h"
#include "engine/render/material.h"

namespace engine {

class RenderWorld;

class ParticleSystem : public Component {
 public:
  float duration = 1.0f;  // one emission cycle, seconds
  bool looping = false;
  bool playOnAwake = false;  // plays each time the system is enabled
  float startLifetime = 1.0f;
  float startSpeed = 5.0f;
  float speedVariation = 0.0f;  // 0..1: a particle's speed is startSpeed * (1 - variation * random)
  float spreadAngle = 25.0f;    // half-angle of the emission cone, degrees (180: every direction)
  float gravity = 0.0f;         // downward acceleration, units per second squared
  float startSize = 1.0f;
  float endSize = 1.0f;
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f};
  float rateOverTime = 0.0f;  // particles per second while a cycle runs
  int burstCount = 0;         // particles at the start of each cycle
  int maxParticles = 1000;
  Ref<Material> material;

  // Starts a new cycle (with its burst), also when already playing.
  void play();
  // For copies made ahead of use: the particle buffer sized now rather than at first
  // awake, and the generator seeded again (as at creation).
  void ensureCapacity();
  void reseed(std::uint64_t seed) { random_.seed(seed); }
  // Stops emitting; live particles run out their lifetime.
  void stop();
  // Removes every live particle.
  void clear();
  // From play() until stopped, or until a finished cycle's particles have all died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }

  // Emits at the system's position, or at a world position, along the system's forward axis.
  void emit(int count);
  void emit(int count, const glm::vec3& position);

  // Advances every particle and the emission by deltaTime (done each frame with the game's
  // frame time).
  void simulate(float deltaTime);

  int particleCount() const { return particles_.size(); }
  int capacity() const { return particles_.capacity(); }
  std::span<const glm::vec3> positions() const { return particles_.column<kPosition>(); }
  std::span<const glm::vec3> velocities() const { return particles_.column<kVelocity>(); }
  std::span<const glm::vec4> colors() const { return particles_.column<kColor>(); }
  std::span<const float> sizes() const { return particles_.column<kSize>(); }
  std::span<const float> ages() const { return particles_.column<kAge>(); }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  void advanceCycle(float deltaTime);
  glm::vec3 randomDirection();

  enum Field { kPosition, kVelocity, kColor, kSize, kAge, kLifetime };
  SlotColumns<glm::vec3, glm::vec3, glm::vec4, float, float, float> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0.0f;
  float emissionDebt_ = 0.0f;  // fraction of a particle owed by the rate
  RandomGenerator random_;     // seeded from the run's generator (see RandomGenerator())
  RenderWorld* world_ = nullptr;
};

}  // namespace engine
