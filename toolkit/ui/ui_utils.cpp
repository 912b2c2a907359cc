/*
 * Converts a world point to a canvas position through the main camera, and answers touch queries
 * by raycasting the current scene's UI. Both helpers keep no results between calls. When a camera,
 * canvas or scene is absent, alignment leaves the rectangle alone and the touch query answers
 * false.
 */
#include "toolkit/ui/ui_utils.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_raycast.h"
#include "toolkit/ui/ui_input_blocker.h"

namespace VORN::OndraToolkit {

void UIUtils::AlignToWorldPosition(glm::vec3 targetWorldPosition, engine::RectTransform* uiObjectToAlign) {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera || !uiObjectToAlign) return;
  const glm::vec3 viewport = camera->worldToViewportPoint(targetWorldPosition);
  if (viewport.z <= 0) return;
  const engine::Canvas* canvas = uiObjectToAlign->getComponentInParent<engine::Canvas>(true);
  engine::RectTransform* canvasRect = canvas ? canvas->getComponent<engine::RectTransform>() : nullptr;
  if (!canvasRect) return;
  const glm::vec2 size = canvasRect->size();
  // Viewport coordinates start at a corner, while this position is measured from the canvas
  // centre: on a 1920 by 1080 canvas, viewport (0.75, 0.5) gives (1440, 540) - (960, 540) = (480,
  // 0).
  const glm::vec2 screen = glm::vec2(viewport.x * size.x, viewport.y * size.y) - size * 0.5f;
  const engine::Transform* parent = uiObjectToAlign->transform().parent();
  const engine::Transform& canvasTransform = canvasRect->transform();
  // The local position is relative to the parent, so the parent's own displacement is taken out in
  // canvas units. A parent 100 world units right of a canvas scaled by 2 gives 50, turning 480
  // into 430.
  const glm::vec3 offset =
      parent ? (parent->position() - canvasTransform.position()) / canvasTransform.localScale().x : glm::vec3(0.0f);
  uiObjectToAlign->setLocalPosition(glm::vec3(screen.x - offset.x, screen.y - offset.y, 0.0f));
}

void UIUtils::AlignToWorldObject(engine::Transform* worldObject, engine::RectTransform* uiObjectToAlign) {
  if (worldObject) AlignToWorldPosition(worldObject->position(), uiObjectToAlign);
}

bool UIUtils::IsInputBlocked(glm::vec2 inputPos) {
  const engine::Scene* scene = engine::Scene::current();
  if (!scene) return false;
  thread_local std::vector<engine::UIRaycastHit> hits;  // reused: one per thread running a game
  engine::raycastUI(*scene, inputPos, hits);
  for (const engine::UIRaycastHit& hit : hits) {
    const engine::GameObject& object = hit.graphic->gameObject();
    // A hit without either component does not end the search, so a plain picture in front of a
    // button still lets the button block.
    if (object.getComponent<engine::Button>() || object.getComponent<UIInputBlocker>()) return true;
  }
  return false;
}

}  // namespace VORN::OndraToolkit
