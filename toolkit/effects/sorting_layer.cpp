/*
 * Copies the two authored sorting values to the object's mesh renderer. This happens once, from
 * awake, so values changed later do not reach the renderer unless Apply runs again.
 */
#include "toolkit/effects/sorting_layer.h"

#include "engine/core/reflection.h"
#include "engine/render/mesh_renderer.h"

namespace VORN::OndraToolkit {

void SortingLayer::Apply() {
  engine::MeshRenderer* renderer = getComponent<engine::MeshRenderer>();
  if (!renderer) return;
  renderer->setSortingLayerName(SortingLayerName);
  renderer->setSortingOrder(SortingOrder);
}

namespace {
const engine::Reflect<SortingLayer, engine::Component> reflectSortingLayer{
    "SortingLayer", [](auto& r) {
      r.field("SortingLayerName", &SortingLayer::SortingLayerName).field("SortingOrder", &SortingLayer::SortingOrder);
    }};
}  // namespace

}  // namespace VORN::OndraToolkit
