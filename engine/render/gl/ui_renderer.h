#pragma once
// Draws the UI of a scene over the 3D view: every root canvas in drawing order, and in each
// the active, enabled graphics depth first (parent before children, later siblings in
// front), with canvas-group alpha applied. Images draw as coloured rectangles (with their
// fill), rounded by their corner radius (the sprite "circle" fully), or as the shapes of
// their vector sprite, over their soft shadow when they have one. Texts draw from the
// baked font.

#include <string>
#include <vector>

#include "engine/render/gl/batch2d.h"

namespace engine {
class Scene;
class GameObject;
class Graphic;
class Canvas;
class Image;
struct UIRect;
}  // namespace engine

namespace engine::gl {

class UiRenderer {
 public:
  bool init(std::string& error) { return batch_.init(error); }
  void draw(const Scene& scene, int width, int height);
  int drawCalls() const { return batch_.drawCalls(); }
  Batch2D& batch() { return batch_; }

 private:
  void drawObject(GameObject& object);
  void drawGraphic(Graphic& graphic);
  void drawImage(const Image& image, const UIRect& screen, float scale, const glm::vec4& colour);
  // The image's outline in rect: its shapes in their colours, or all in `colour` as a
  // silhouette (for its shadow).
  void drawOutline(const Image& image, const UIRect& rect, float scale, float feather, const glm::vec4& colour,
                   bool silhouette);

  Batch2D batch_;
  std::vector<Canvas*> canvases_;
  std::vector<ShapeVertex> shape_;
};

}  // namespace engine::gl
