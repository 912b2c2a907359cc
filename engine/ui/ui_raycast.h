#pragma once
// The UI raycast: every graphic under a screen point (pixels, origin bottom-left), front
// to back. Root canvases go by sort order (canvas.h); inside a canvas, graphics later in
// the hierarchy (depth first, parent before children) are in front. Graphics count when
// they are active and enabled, have raycastTarget set and a rectangle under the point;
// graphics below a canvas group that does not block raycasts never count. Canvases are
// laid out first.

#include <glm/vec2.hpp>
#include <vector>

namespace engine {

class Canvas;
class Graphic;
class Scene;

struct UIRaycastHit {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;  // the root canvas the graphic is drawn with
};

void raycastUI(const Scene& scene, glm::vec2 screenPoint, std::vector<UIRaycastHit>& out);

}  // namespace engine
