#include "engine/render/scene_lighting.h"

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace engine {

float SceneLighting::fogVisibility(float distance) const {
  if (!fog) return 1.0f;
  if (fogEnd <= fogStart) return distance < fogStart ? 1.0f : 0.0f;
  return std::clamp((fogEnd - distance) / (fogEnd - fogStart), 0.0f, 1.0f);
}

void SceneLighting::onEnable() {
  world_ = &RenderWorld::of(*scene());
  world_->addLighting(this);
}

void SceneLighting::onDisable() {
  if (!world_) return;
  world_->removeLighting(this);
  world_ = nullptr;
}

namespace {
const Reflect<SceneLighting, Component> reflectSceneLighting{"SceneLighting", [](auto& r) {
                                                               r.field("ambientColor", &SceneLighting::ambientColor)
                                                                   .field("fog", &SceneLighting::fog)
                                                                   .field("fogColor", &SceneLighting::fogColor)
                                                                   .field("fogStart", &SceneLighting::fogStart)
                                                                   .field("fogEnd", &SceneLighting::fogEnd);
                                                             }};
}  // namespace

}  // namespace engine
