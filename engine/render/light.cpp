/*
 * Registers a light with its scene's render world while it is enabled. The pointer kept from
 * enabling is what disabling unregisters from, and a null one makes disabling do nothing.
 */
#include "engine/render/light.h"

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace engine {

glm::vec3 Light::direction() const { return transform().forward(); }

void Light::onEnable() {
  world_ = &scene()->subsystem<RenderWorld>();
  world_->addLight(this);
}

void Light::onDisable() {
  if (!world_) return;
  world_->removeLight(this);
  world_ = nullptr;
}

namespace {
const Reflect<Light, Component> reflectLight{
    "Light", [](auto& r) { r.field("color", &Light::color).field("intensity", &Light::intensity); }};
}  // namespace

}  // namespace engine
