#pragma once
// Static helpers of the UI widgets: pinning a UI rectangle over a point of the 3D world as
// the main camera sees it, and telling the game's touch input whether the UI under a screen
// point takes the touch.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace VORN::OndraToolkit {

class UIUtils {
 public:
  // Places the rectangle over the main camera's screen point of a world point, in the
  // units of the nearest canvas above it; a point behind the camera leaves it where it is.
  static void AlignToWorldPosition(glm::vec3 targetWorldPosition, engine::RectTransform* uiObjectToAlign);
  static void AlignToWorldObject(engine::Transform* worldObject, engine::RectTransform* uiObjectToAlign);
  // True when, front to back, some UI hit under the screen point (pixels) sits on an object
  // carrying a button or a UIInputBlocker.
  static bool IsInputBlocked(glm::vec2 inputPos);
};

}  // namespace VORN::OndraToolkit
