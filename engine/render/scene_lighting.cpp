/*
 * Answers how much fog and which sky colour apply, and lists the component in its scene's
 * RenderWorld while it is enabled.
 */
#include "engine/render/scene_lighting.h"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace engine {

float SceneLighting::fogVisibility(float distance) const {
  if (!fog) return 1.0f;
  // An empty or reversed range becomes a hard edge at fogStart, which also keeps the division
  // below from dividing by zero.
  if (fogEnd <= fogStart) return distance < fogStart ? 1.0f : 0.0f;
  // With fog from 0 to 300, a distance of 75 gives 225 / 300 = 0.75.
  return std::clamp((fogEnd - distance) / (fogEnd - fogStart), 0.0f, 1.0f);
}

glm::vec4 SceneLighting::skyColor(const glm::vec3& direction) const {
  const float length = glm::length(direction);
  // Direction (0, 3, 4) has length 5, so up is 0.6; a zero vector gives the horizon colour.
  const float up = length > 0.0f ? std::clamp(direction.y / length, 0.0f, 1.0f) : 0.0f;
  return glm::mix(skyHorizonColor, skyZenithColor, up);
}

void SceneLighting::onEnable() {
  // Kept so that onDisable() leaves the same world that was joined here.
  world_ = &scene()->subsystem<RenderWorld>();
  world_->addLighting(this);
}

void SceneLighting::onDisable() {
  if (!world_) return;
  world_->removeLighting(this);
  world_ = nullptr;
}

namespace {
const Reflect<SceneLighting, Component> reflectSceneLighting{
    "SceneLighting", [](auto& r) {
      r.field("ambientColor", &SceneLighting::ambientColor)
          .field("fog", &SceneLighting::fog)
          .field("fogColor", &SceneLighting::fogColor)
          .field("fogStart", &SceneLighting::fogStart)
          .field("fogEnd", &SceneLighting::fogEnd)
          .field("sky", &SceneLighting::sky)
          .field("skyHorizonColor", &SceneLighting::skyHorizonColor)
          .field("skyZenithColor", &SceneLighting::skyZenithColor)
          .field("floorHeight", &SceneLighting::floorHeight);
    }};
}  // namespace

}  // namespace engine
