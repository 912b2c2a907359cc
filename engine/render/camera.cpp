/*
 * Converts points between world, viewport and screen space for a perspective camera, and keeps the
 * camera listed in its scene's RenderWorld while it is enabled. World points pass through the view
 * and projection matrices to the viewport, then scale by the pixel size to the screen; the way
 * back divides by that size and rebuilds the point from the field of view. The z of viewport and
 * screen points stays the depth along the forward axis, which is what makes the way back possible.
 */
#include "engine/render/camera.h"

#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/math/conventions.h"
#include "engine/render/render_world.h"

namespace engine {
namespace {
// Keeps the perspective divide finite for points in the camera's own plane.
constexpr float kMinDepth = 1e-6f;
}  // namespace

Camera* Camera::main() {
  const Scene* scene = Scene::current();
  const RenderWorld* world = scene ? scene->findSubsystem<RenderWorld>() : nullptr;
  return world ? world->mainCamera() : nullptr;
}

// A camera outside a scene falls back to the global input state, so the conversions still have a
// screen size to work with.
glm::vec2 Camera::pixelSize() const {
  const InputState& input = scene() ? scene()->input() : Input::state();
  return {static_cast<float>(input.screenWidth()), static_cast<float>(input.screenHeight())};
}

// An override above zero wins; a screen of zero height gives 1 instead of a division by zero.
float Camera::aspect() const {
  if (aspectOverride > 0.0f) return aspectOverride;
  const glm::vec2 size = pixelSize();
  return size.y > 0.0f ? size.x / size.y : 1.0f;
}

glm::mat4 Camera::projectionMatrix() const {
  return glm::perspectiveLH_NO(fieldOfView * kDegToRad, aspect(), nearClipPlane, farClipPlane);
}

glm::mat4 Camera::worldToCameraMatrix() const {
  const glm::mat4 pose =
      glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::inverse(pose);
}

// clip.w equals view.z here, so a point behind the camera is divided by a negative number and its
// x and y come out mirrored about the centre. Check that z is positive before using them.
glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
  glm::vec4 clip = projectionMatrix() * view;
  if (std::abs(clip.w) < kMinDepth) clip.w = clip.w < 0.0f ? -kMinDepth : kMinDepth;
  return {0.5f + 0.5f * clip.x / clip.w, 0.5f + 0.5f * clip.y / clip.w, view.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
  return viewportToScreenPoint(worldToViewportPoint(world));
}

// Inverts worldToViewportPoint without inverting a matrix. With a 60 degree field of view and
// depth 10, half the view is tan(30) * 10 = 5.77 units high, so viewport y = 1 lies 5.77 above the
// axis and y = 0.5 on it.
glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& viewport) const {
  const float halfHeight = std::tan(0.5f * fieldOfView * kDegToRad) * viewport.z;
  const glm::vec3 local((2.0f * viewport.x - 1.0f) * halfHeight * aspect(), (2.0f * viewport.y - 1.0f) * halfHeight,
                        viewport.z);
  return transform().position() + transform().rotation() * local;
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
  return viewportToWorldPoint(screenToViewportPoint(screen));
}

glm::vec3 Camera::viewportToScreenPoint(const glm::vec3& viewport) const {
  const glm::vec2 size = pixelSize();
  return {viewport.x * size.x, viewport.y * size.y, viewport.z};
}

glm::vec3 Camera::screenToViewportPoint(const glm::vec3& screen) const {
  const glm::vec2 size = pixelSize();
  return {size.x > 0.0f ? screen.x / size.x : 0.0f, size.y > 0.0f ? screen.y / size.y : 0.0f, screen.z};
}

void Camera::onEnable() {
  world_ = &scene()->subsystem<RenderWorld>();
  world_->addCamera(this);
}

// Clearing world_ makes a second call, or one with no onEnable before it, do nothing.
void Camera::onDisable() {
  if (!world_) return;
  world_->removeCamera(this);
  world_ = nullptr;
}

namespace {
const Reflect<Camera, Component> reflectCamera{"Camera", [](auto& r) {
                                                 r.field("fieldOfView", &Camera::fieldOfView)
                                                     .field("nearClipPlane", &Camera::nearClipPlane)
                                                     .field("farClipPlane", &Camera::farClipPlane)
                                                     .field("aspectOverride", &Camera::aspectOverride)
                                                     .field("backgroundColor", &Camera::backgroundColor)
                                                     .field("depth", &Camera::depth)
                                                     .field("isMain", &Camera::isMain);
                                               }};
}  // namespace

}  // namespace engine
