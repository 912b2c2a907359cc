#pragma once
// A perspective camera looking along its object's forward axis (+Z), right +X, up +Y.
//
// Viewport coordinates run 0..1 from the bottom-left to the top-right of the view; their z
// is the depth of the point along the camera's forward axis in world units, positive in
// front of the camera and zero or negative at or behind it. Screen coordinates are the same
// in pixels (origin bottom-left). The projection is left-handed and maps the near and far
// planes to clip depth -1 and +1, as OpenGL expects.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace engine {

class RenderWorld;

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float aspectOverride = 0.0f;  // width / height; 0 follows the screen
  glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  float depth = 0.0f;   // cameras draw in increasing depth
  bool isMain = false;  // tagged main: Camera::main() is the first enabled camera so tagged

  // The current scene's main camera, or nullptr.
  static Camera* main();

  float aspect() const;
  // Size of the view in pixels (the screen of the camera's scene).
  glm::vec2 pixelSize() const;

  glm::mat4 projectionMatrix() const;
  // World to camera space: the inverse of the camera's position and rotation (scale ignored).
  glm::mat4 worldToCameraMatrix() const;

  glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
  // The world point at viewport (x, y) and depth z in front of the camera.
  glm::vec3 viewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 viewportToScreenPoint(const glm::vec3& viewport) const;
  glm::vec3 screenToViewportPoint(const glm::vec3& screen) const;

  void onEnable() override;
  void onDisable() override;

 private:
  RenderWorld* world_ = nullptr;
};

}  // namespace engine
