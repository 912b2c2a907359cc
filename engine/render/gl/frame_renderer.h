#pragma once
// One frame of a scene as GL draws it on every GPU target: the 3D view, then the UI on
// top. The desktop and web back ends each own one, made once their context is current.

#include <string>

#include "engine/render/gl/scene_renderer.h"
#include "engine/render/gl/ui_renderer.h"

namespace engine::gl {

class FrameRenderer {
 public:
  // Compiles the shaders; false with the compiler's reason.
  bool init(std::string& error) { return scene_.init(error) && ui_.init(error); }
  void draw(const Scene& scene, int width, int height) {
    scene_.draw(scene, width, height);
    ui_.draw(scene, width, height);
  }
  int drawCalls() const { return scene_.drawCalls() + ui_.drawCalls(); }

 private:
  SceneRenderer scene_;
  UiRenderer ui_;
};

}  // namespace engine::gl
