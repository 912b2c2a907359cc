#pragma once
// Draws the UI of a scene over the 3D view: every root canvas in drawing order, and in each
// the active, enabled graphics depth first (parent before children, later siblings in
// front), with canvas-group alpha applied. Images draw as coloured rectangles (with their
// fill); the sprite "circle" draws a disc. Texts draw from the baked font.

#include <string>
#include <vector>

#include "engine/render/gl/batch2d.h"

namespace engine {
class Scene;
class GameObject;
class Graphic;
class Canvas;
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

  Batch2D batch_;
  std::vector<Canvas*> canvases_;
};

}  // namespace engine::gl
