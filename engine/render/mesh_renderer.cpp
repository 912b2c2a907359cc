/*
 * Keeps a renderer's place in the render world in step with its properties. Changing the mesh,
 * material or sorting stores the value and asks the world to rebatch, while a tint change is
 * written straight into the existing batch. Before enabling and after disabling there is no world,
 * so setters only store their values.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace engine {

void MeshRenderer::setMesh(Mesh* mesh) {
  mesh_ = mesh;
  changed();
}

void MeshRenderer::setSharedMaterial(Material* material) {
  material_ = material;
  changed();
}

void MeshRenderer::setSortingLayerName(std::string name) {
  sortingLayerName_ = std::move(name);
  changed();
}

void MeshRenderer::setSortingOrder(int order) {
  sortingOrder_ = order;
  changed();
}

void MeshRenderer::setColor(const glm::vec4& color) {
  color_ = color;
  // The index must name this renderer's own slot in the batch, or the tint would land on another
  // instance.
  if (batch_) batch_->instances[static_cast<std::size_t>(batchIndex_)].color = color;
}

void MeshRenderer::setAlpha(float alpha) {
  glm::vec4 c = color_;
  c.w = alpha;
  setColor(c);
}

void MeshRenderer::changed() {
  if (world_) world_->rebatch(this);
}

bool MeshRenderer::acceptsTween(TweenProperty property) const {
  return property == TweenProperty::Color || property == TweenProperty::Alpha;
}

void MeshRenderer::applyTween(TweenProperty property, const glm::vec4& value) {
  if (property == TweenProperty::Color) setColor(value);
  // An alpha tween carries its value in x, not in w.
  if (property == TweenProperty::Alpha) setAlpha(value.x);
}

void MeshRenderer::onEnable() {
  world_ = &scene()->subsystem<RenderWorld>();
  world_->addRenderer(this);
}

void MeshRenderer::onDisable() {
  if (!world_) return;
  world_->removeRenderer(this);
  world_ = nullptr;
}

// Being a friend of the renderer, this struct can name the private members that the registration
// lambda below could not.
struct MeshRendererFields {
  template <typename R>
  static void describe(R& r) {
    r.field("mesh", &MeshRenderer::mesh_)
        .field("sharedMaterial", &MeshRenderer::material_)
        .field("sortingLayerName", &MeshRenderer::sortingLayerName_)
        .field("sortingOrder", &MeshRenderer::sortingOrder_)
        .field("color", &MeshRenderer::color_);
  }
};

namespace {
const Reflect<MeshRenderer, Component> reflectMeshRenderer{"MeshRenderer",
                                                           [](auto& r) { MeshRendererFields::describe(r); }};
}  // namespace

}  // namespace engine
