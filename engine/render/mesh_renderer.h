#pragma once
// Draws a mesh with a shared material at its object's transform.
//
// The material is shared, never copied: setSharedMaterial swaps which material the
// renderer uses, and a change to a material shows on every renderer sharing it. The tint
// (color(), set through setColor/setAlpha) multiplies the material colour for this renderer
// alone (a per-instance value for the back end), which is what colour and alpha tweens drive. Renderers draw by sorting
// layer (SortingLayers), then by sorting order within the layer.

#include <glm/vec4.hpp>
#include <string>

#include "engine/anim/tween_target.h"
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

struct RenderBatch;
class RenderWorld;

class MeshRenderer : public Component, public TweenTarget {
 public:
  // The tint multiplied with the material colour; a registered renderer's batch keeps a
  // copy beside its world matrix, so packing reads no renderer.
  const glm::vec4& color() const { return color_; }
  void setColor(const glm::vec4& color);
  void setAlpha(float alpha);

  Mesh* mesh() const { return mesh_.get(); }
  void setMesh(Mesh* mesh);
  Material* sharedMaterial() const { return material_.get(); }
  void setSharedMaterial(Material* material);
  const std::string& sortingLayerName() const { return sortingLayerName_; }
  void setSortingLayerName(std::string name);
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int order);

  // The batch this renderer is drawn in while registered, else nullptr.
  const RenderBatch* batch() const { return batch_; }

  bool acceptsTween(TweenProperty property) const override;
  void applyTween(TweenProperty property, const glm::vec4& value) override;

  void onEnable() override;
  void onDisable() override;

 private:
  friend class RenderWorld;
  friend struct MeshRendererFields;
  void changed();

  glm::vec4 color_{1.0f};
  Ref<Mesh> mesh_;
  Ref<Material> material_;
  std::string sortingLayerName_{"Default"};
  int sortingOrder_ = 0;

  RenderWorld* world_ = nullptr;
  RenderBatch* batch_ = nullptr;
  int batchIndex_ = -1;
  int worldId_ = -1;  // its id in the world while registered
};

}  // namespace engine
