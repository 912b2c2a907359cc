/*
 * Fills the generator's own child list with random props: awake calls Generate, which empties the
 * list through Clear and then parents each new instance to the generator. That parenting is what
 * lets the next Clear find them, so any other direct child of the generator is destroyed as well.
 */
#include "game/swarm/props_generator.h"

#include <cmath>
#include <glm/ext/scalar_constants.hpp>
#include <vector>

#include "engine/core/instantiate.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/math/conventions.h"
#include "engine/math/random.h"

void PropsGenerator::awake() { Generate(); }

// Clearing comes before the template test, so a generator without a template ends up empty rather
// than keeping its old props.
void PropsGenerator::Generate() {
  Clear();
  const glm::vec3 center = transform().position();
  const engine::GameObject* prefab = toGenerate.get();
  if (!prefab) return;
  // Drawing the square of the radius spreads the tries evenly over the ring's area.
  const float ratio = randomRadiusMax > 0 ? randomRadiusMin / randomRadiusMax : 0.0f;
  // A lane radius of 20 and width of 4 rejects radii from 18 to 22, both edges included.
  const float laneMin = safeZoneRadius - safeZoneWidth / 2;
  const float laneMax = safeZoneRadius + safeZoneWidth / 2;
  for (int i = 0; i < count; ++i) {
    // With radii 5 and 10 the ratio is 0.5, so the draw runs from 0.25 to 1: 0.25 gives radius 5,
    // 0.64 gives 8 and 1 gives 10. A maximum radius of 0 puts each try at the centre.
    const float r = randomRadiusMax * std::sqrt(engine::Random::range(ratio * ratio, 1.0f));
    // Rejected before the other draws, so a skipped try uses up one random number and still counts
    // towards `count`.
    if (!(r > laneMax || r < laneMin)) continue;
    const float a = engine::Random::range(0.0f, 2.0f * glm::pi<float>());
    const float h = engine::Random::range(0.0f, randomHeight);
    const float x = RandomAngle(randomXRotation);
    const float y = RandomAngle(randomYRotation);
    const float z = RandomAngle(randomZRotation);
    engine::GameObject* prop = engine::instantiate(*prefab, &transform());
    // Set after parenting, with the generator's position added, so the ring is centred on the
    // generator.
    prop->transform().setPositionAndRotation(center + glm::vec3(r * std::cos(a), h, r * std::sin(a)),
                                             engine::eulerToQuat({x, y, z}));
  }
}

// A disabled axis returns 0 without drawing a random number.
float PropsGenerator::RandomAngle(bool enabled) {
  return enabled ? static_cast<float>(engine::Random::range(0, 360)) : 0.0f;
}

// Falls back to the current scene when the object belongs to none; with neither, nothing is
// destroyed.
void PropsGenerator::Clear() {
  engine::Scene* owner = gameObject().scene() ? gameObject().scene() : engine::Scene::current();
  if (owner) owner->destroyChildren(transform());
}

float PropsGenerator::RandomDir() { return engine::Random::value() < 0.5f ? -1.0f : 1.0f; }

namespace {
const engine::Reflect<PropsGenerator, engine::Component> reflectPropsGenerator{
    "PropsGenerator", [](auto& r) {
      r.field("toGenerate", &PropsGenerator::toGenerate)
          .field("count", &PropsGenerator::count)
          .field("randomRadiusMin", &PropsGenerator::randomRadiusMin)
          .field("randomRadiusMax", &PropsGenerator::randomRadiusMax)
          .field("randomHeight", &PropsGenerator::randomHeight)
          .field("randomXRotation", &PropsGenerator::randomXRotation)
          .field("randomYRotation", &PropsGenerator::randomYRotation)
          .field("randomZRotation", &PropsGenerator::randomZRotation)
          .field("safeZoneRadius", &PropsGenerator::safeZoneRadius)
          .field("safeZoneWidth", &PropsGenerator::safeZoneWidth)
          .operation("Generate", &PropsGenerator::Generate)
          .operation("Clear", &PropsGenerator::Clear);
    }};
}  // namespace
