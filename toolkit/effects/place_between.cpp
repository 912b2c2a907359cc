/*
 * Moves the object to the average of two world positions when Place is called; it does not follow
 * them afterwards. Points (0, 0, 0) and (4, 2, 0) give (2, 1, 0), and rotation is untouched.
 */
#include "toolkit/effects/place_between.h"

#include "engine/core/reflection.h"

namespace VORN::OndraToolkit {

void PlaceBetween::Place() {
  const engine::Transform* a = obj1.get();
  const engine::Transform* b = obj2.get();
  if (!a || !b) return;
  transform().setPosition((a->position() + b->position()) * 0.5f);
}

namespace {
const engine::Reflect<PlaceBetween, engine::Component> reflectPlaceBetween{
    "PlaceBetween", [](auto& r) {
      r.field("obj1", &PlaceBetween::obj1).field("obj2", &PlaceBetween::obj2).operation("Place", &PlaceBetween::Place);
    }};
}  // namespace

}  // namespace VORN::OndraToolkit
