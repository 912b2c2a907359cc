/*
 * Walks the transform tree of each root canvas after laying it out, gathers the graphics whose
 * quad holds the point, and reverses the finished list so the front-most hit comes first.
 */
#include "engine/ui/ui_raycast.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Collects in drawing order (back to front).
void collect(const Transform& node, Canvas& canvas, glm::vec2 point, std::vector<UIRaycastHit>& out) {
  const GameObject& object = node.gameObject();
  if (!object.activeInHierarchy()) return;
  if (const RectTransform* rect = rectTransformOf(object)) {
    // Returning here also skips the children, so the group takes its whole subtree out of the
    // result.
    if (const CanvasGroup* group = rect->canvasGroup(); group && !group->blocksRaycasts) return;
    if (Graphic* graphic = rect->graphic();
        graphic && graphic->raycastTarget && quadContains(rect->laidOutCorners(), point))
      out.push_back({graphic, &canvas});
  }
  for (const Transform* child : node.children()) collect(*child, canvas, point, out);
}

}  // namespace

void raycastUI(const Scene& scene, glm::vec2 screenPoint, std::vector<UIRaycastHit>& out) {
  thread_local std::vector<Canvas*> canvases;  // reused: one per thread running a game
  out.clear();
  Canvas::rootCanvases(&scene, canvases);
  for (Canvas* canvas : canvases) {
    canvas->updateLayout();
    collect(canvas->transform(), *canvas, screenPoint, out);
  }
  // Hits were appended back to front across canvases and within each, so one reversal puts both
  // orders right.
  std::reverse(out.begin(), out.end());
}

}  // namespace engine
