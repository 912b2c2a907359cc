/*
 * Makes template copies ahead of use without moving the shared random generator, and gives them
 * their draws later. MakeSpareCopy puts the generator back after copying, so RedrawCreationSeeds
 * has to run once when the copy is handed out.
 */
#include "toolkit/pooling/spare_copy.h"

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/transform.h"
#include "engine/math/random.h"
#include "engine/render/particle_system.h"

namespace VORN::OndraToolkit::Pooling {
namespace {

// Depth first, each node's parts before its children: the order in which a copy is made.
template <typename Visit>
void forEachParticleSystem(engine::GameObject& node, const Visit& visit) {
  for (const auto& part : node.components())
    if (auto* particles = dynamic_cast<engine::ParticleSystem*>(part.get())) visit(*particles);
  for (engine::Transform* child : node.transform().children()) forEachParticleSystem(child->gameObject(), visit);
}

}  // namespace

engine::GameObject* MakeSpareCopy(const engine::GameObject& prototype, engine::Transform& holder) {
  const engine::RandomGenerator before = engine::Random::generator();
  engine::GameObject* copy = engine::instantiate(prototype, &holder);
  engine::Random::generator() = before;
  SizeParticleBuffers(*copy);
  return copy;
}

void SizeParticleBuffers(engine::GameObject& copy) {
  forEachParticleSystem(copy, [](engine::ParticleSystem& particles) { particles.ensureCapacity(); });
}

void RedrawCreationSeeds(engine::GameObject& copy) {
  // One draw per particle system, in the order of the walk: a copy with two of them advances the
  // shared generator by two next() calls, and the first system visited gets the first value.
  forEachParticleSystem(
      copy, [](engine::ParticleSystem& particles) { particles.reseed(engine::Random::generator().next()); });
}

}  // namespace VORN::OndraToolkit::Pooling
