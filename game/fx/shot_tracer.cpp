/*
 * Draws one shot as a stretched mesh that thins and fades. Fire() places and orients the object
 * and starts its age, update() advances the age and reshapes the mesh, and End() hands the object
 * back through the pools manager.
 */
#include "game/fx/shot_tracer.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/math/conventions.h"
#include "toolkit/pooling/pools_manager.h"

void ShotTracer::Fire(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 along = to - from;
  length_ = glm::length(along);
  age_ = 0;
  // Written as a negated test so that a NaN length ends here too, before the division below.
  if (!(length_ > 1e-4f) || !line) return End();
  transform().setPositionAndRotation(from, engine::lookRotation(along / length_));
  live_ = true;
  Shape(0);
}

void ShotTracer::update() {
  if (!live_) return;
  age_ += engine::Time::deltaTime();
  // Tested before the division, so a lifetime of 0 ends here and the ratio stays below 1.
  if (age_ >= lifetime) return End();
  Shape(age_ / lifetime);
}

// t in [0, 1): the streak thins and fades as it ages.
void ShotTracer::Shape(float t) {
  const float left = 1.0f - std::clamp(t, 0.0f, 1.0f);
  engine::Transform& mesh = line->transform();
  // The cube is centred on its object, so a shot 10 long sits 5 ahead of the muzzle to span 0 to
  // 10.
  mesh.setLocalPosition({0.0f, 0.0f, 0.5f * length_});
  mesh.setLocalScale({width * left, width * left, length_});
  line->setAlpha(left);
}

void ShotTracer::End() {
  live_ = false;
  VORN::OndraToolkit::Pooling::PoolsManager::ReleaseObject(&gameObject());
}

namespace {
const engine::Reflect<ShotTracer, engine::Component> reflectShotTracer{
    "ShotTracer", [](auto& r) {
      r.field("line", &ShotTracer::line).field("width", &ShotTracer::width).field("lifetime", &ShotTracer::lifetime);
    }};
}  // namespace
