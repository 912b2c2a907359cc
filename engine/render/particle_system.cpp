/*
 * Emits, moves and retires particles held in parallel columns. Each update steps the live
 * particles first, then lets the emission cycle add new ones; bursts, rate emission and direct
 * calls all end in the same positional emit, which enforces the capacity. Emitting and playing are
 * separate flags, because a finished cycle stops emitting while its particles are still alive.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/ext/scalar_constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/math/conventions.h"
#include "engine/render/render_world.h"

namespace engine {
namespace {
// A cycle shorter than this would emit its burst over and over within one step.
constexpr float kMinCycle = 1e-3f;
}  // namespace

void ParticleSystem::ensureCapacity() {
  // Any difference triggers a resize, so lowering the maximum counts as well as raising it.
  // Emitting calls this first, which is how a changed maximum takes effect.
  if (particles_.capacity() != std::max(maxParticles, 0)) particles_.resize(maxParticles);
}

void ParticleSystem::play() {
  playing_ = emitting_ = true;
  cycleTime_ = 0.0f;
  emissionDebt_ = 0.0f;
  emit(burstCount);
}

// Both flags drop at once, so isPlaying() is false even while remaining particles are still being
// simulated.
void ParticleSystem::stop() { playing_ = emitting_ = false; }

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::emit(int count) { emit(count, transform().position()); }

glm::vec3 ParticleSystem::randomDirection() {
  // Uniform over the spherical cap around +Z.
  const float cosSpread = std::cos(std::clamp(spreadAngle, 0.0f, 180.0f) * kDegToRad);
  // Equal steps in z cover equal areas of a sphere, so a uniform z gives an even spread. At 90
  // degrees the cosine is 0, and a random 0.5 gives z = 0.5 and r of about 0.87; at 180 degrees z
  // spans -1 to 1.
  const float z = 1.0f - random_.value() * (1.0f - cosSpread);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  const float phi = glm::two_pi<float>() * random_.value();
  return {r * std::cos(phi), r * std::sin(phi), z};
}

void ParticleSystem::emit(int count, const glm::vec3& position) {
  ensureCapacity();
  // Requests beyond the free rows are dropped, not queued: with capacity 1000 and 990 alive,
  // asking for 50 emits 10.
  const int n = std::min(count, capacity() - particleCount());
  if (n <= 0) return;
  const glm::quat rotation = transform().rotation();
  for (int k = 0; k < n; ++k) {
    // Variation only slows particles down: speed 5, variation 0.5 and a random 0.4 give 5 * (1 -
    // 0.2) = 4.
    const float speed = startSpeed * (1.0f - std::clamp(speedVariation, 0.0f, 1.0f) * random_.value());
    particles_.push(position, rotation * randomDirection() * speed, startColor, startSize, 0.0f, startLifetime);
  }
}

void ParticleSystem::simulate(float deltaTime) {
  if (deltaTime <= 0.0f) return;
  const glm::vec3 fall(0.0f, -gravity * deltaTime, 0.0f);
  // Removing a row moves the last one into its place: the columns' storage stays put.
  glm::vec3* positions = particles_.column<kPosition>().data();
  glm::vec3* velocities = particles_.column<kVelocity>().data();
  glm::vec4* colors = particles_.column<kColor>().data();
  float* sizes = particles_.column<kSize>().data();
  float* ages = particles_.column<kAge>().data();
  const float* lifetimes = particles_.column<kLifetime>().data();
  int i = 0;
  while (i < particles_.size()) {
    const float age = ages[i] + deltaTime;
    if (age >= lifetimes[i]) {
      // The index stays put, because the row moved into this place has not been stepped yet.
      particles_.swapRemove(i);
      continue;
    }
    ages[i] = age;
    // Velocity changes before position, so this step's fall already counts in the movement.
    velocities[i] += fall;
    positions[i] += velocities[i] * deltaTime;
    // The expiry test above guarantees age is below the lifetime, so t stays under 1 and the
    // divisor is above zero.
    const float t = age / lifetimes[i];
    // Colour and size are recomputed from the current settings, so editing those also changes
    // particles already alive.
    colors[i] = glm::mix(startColor, endColor, t);
    sizes[i] = startSize + (endSize - startSize) * t;
    ++i;
  }
  // Emission waits until the loop is done, since emitting may resize the columns behind the
  // pointers taken above. New particles therefore first move on the next step.
  if (emitting_) advanceCycle(deltaTime);
  if (playing_ && !emitting_ && particleCount() == 0) playing_ = false;
}

void ParticleSystem::advanceCycle(float deltaTime) {
  emissionDebt_ += std::max(rateOverTime, 0.0f) * deltaTime;
  const int owed = static_cast<int>(emissionDebt_);
  // The fraction carries over so low rates still emit: 10 per second at 0.25 s owes 2.5, emits 2
  // and keeps 0.5, and the next step emits 3.
  emissionDebt_ -= static_cast<float>(owed);
  emit(owed);
  cycleTime_ += deltaTime;
  const float cycle = std::max(duration, kMinCycle);
  // One long step can finish several cycles: a looping duration of 0.5 with a step of 1.25 from
  // zero fires two bursts and leaves 0.25.
  while (emitting_ && cycleTime_ >= cycle) {
    if (!looping) {
      emitting_ = false;
      return;
    }
    cycleTime_ -= cycle;
    emit(burstCount);
  }
}

void ParticleSystem::awake() { ensureCapacity(); }

void ParticleSystem::onEnable() {
  world_ = &scene()->subsystem<RenderWorld>();
  world_->addParticleSystem(this);
  if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
  // Disabling discards live particles too, so enabling again starts empty.
  stop();
  clear();
  if (!world_) return;
  world_->removeParticleSystem(this);
  world_ = nullptr;
}

void ParticleSystem::update() { simulate(Time::deltaTime()); }

namespace {
// Emit is overloaded, so the cast picks the version that takes only a count.
const Reflect<ParticleSystem, Component> reflectParticleSystem{
    "ParticleSystem", [](auto& r) {
      r.field("duration", &ParticleSystem::duration)
          .field("looping", &ParticleSystem::looping)
          .field("playOnAwake", &ParticleSystem::playOnAwake)
          .field("startLifetime", &ParticleSystem::startLifetime)
          .field("startSpeed", &ParticleSystem::startSpeed)
          .field("speedVariation", &ParticleSystem::speedVariation)
          .field("spreadAngle", &ParticleSystem::spreadAngle)
          .field("gravity", &ParticleSystem::gravity)
          .field("startSize", &ParticleSystem::startSize)
          .field("endSize", &ParticleSystem::endSize)
          .field("startColor", &ParticleSystem::startColor)
          .field("endColor", &ParticleSystem::endColor)
          .field("rateOverTime", &ParticleSystem::rateOverTime)
          .field("burstCount", &ParticleSystem::burstCount)
          .field("maxParticles", &ParticleSystem::maxParticles)
          .field("material", &ParticleSystem::material)
          .operation("Play", &ParticleSystem::play)
          .operation("Stop", &ParticleSystem::stop)
          .operation("Clear", &ParticleSystem::clear)
          .operation("Emit", static_cast<void (ParticleSystem::*)(int)>(&ParticleSystem::emit));
    }};
}  // namespace

}  // namespace engine
