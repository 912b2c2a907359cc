// Reflection of the engine's own scene types: content can bind listeners to them.
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace engine {
namespace {

const Reflect<GameObject> reflectGameObject{"GameObject", [](auto& r) { r.operation("SetActive", &GameObject::setActive); }};
const Reflect<Component> reflectComponent{"Component", [](auto&) {}};
const Reflect<Transform, Component> reflectTransform{"Transform", [](auto&) {}};

}  // namespace
}  // namespace engine
