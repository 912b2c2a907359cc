#pragma once
// UI rectangles. A RectTransform places its object inside the rectangle of its parent
// object: the anchors are fractions of the parent rectangle (one point when min equals max,
// a stretch otherwise), sizeDelta is the size beyond the anchored area, the pivot is the
// rectangle's own origin (fractions of its size) and anchoredPosition is the pivot's offset
// from the anchor point, in the parent's units. A parent without a RectTransform counts as
// an empty rectangle at its origin.
//
// The rectangle owns its Transform's local x and y; z, rotation and scale stay the
// Transform's. Moving the Transform directly (a tween, setParent keeping the world pose)
// is adopted into anchoredPosition at the next layout; setLocalPosition and setPosition
// adopt at once. On a root Canvas the canvas drives the rectangle to cover the screen.
//
// A rectangle places its Transform when it is enabled, so the Transform is right before
// anything reads it (an animator taking its rest pose). Layout then runs for every canvas
// each frame (Canvas::lateUpdate) and before each UI raycast; the geometry getters below
// first bring this rectangle and its ancestors up to date, so they are right at any time.
// Overlay canvases map one world unit to one screen pixel with the origin at the
// bottom-left, so world corners are pixels, like engine::Input's touch positions.
//
// A root canvas covers the screen's safe area only. A rectangle that bleeds (a full-screen
// backdrop) reaches on past each of its edges that lies on the safe area's edge to the
// screen's edge, so nothing is left undimmed under a notch: its corners, its drawing and
// its hits cover the bleed, while its rect() and the layout of its children stay inside.

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Canvas;
class CanvasGroup;
class GameObject;
class Graphic;
class LayoutGroup;

class RectTransform final : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f};
  bool bleed = false;

  // The rectangle in the object's local space (the pivot at the origin).
  UIRect rect();
  glm::vec2 size() { return rect().size; }
  // Bottom-left, top-left, top-right, bottom-right, in world space (pixels on a canvas).
  std::array<glm::vec3, 4> worldCorners();
  // The axis-aligned box around the world corners: the rectangle on the screen in pixels.
  UIRect screenRect();
  bool containsScreenPoint(glm::vec2 point);

  // Moves the pivot to a point of the parent's local space (or of the world), keeping
  // anchors and size; the new anchoredPosition shows at once.
  void setLocalPosition(const glm::vec3& localPoint);
  void setPosition(const glm::vec3& worldPoint);

  // Lays out the ancestors and this rectangle, and updates the Transform.
  void refresh();

  // The layout pass below a canvas: places this rectangle in the parent rectangle (parent
  // local space), then arranges and places the active descendants.
  void place(const UIRect& parentRect);
  void layoutChildren();
  // The rectangle and corners as of the last layout, without laying out again; the
  // corners take in the bleed.
  const UIRect& laidOutRect() const { return rect_; }
  std::array<glm::vec3, 4> laidOutCorners() const;

  // The enabled graphic, canvas group and layout group of the object (one of each per
  // object), kept up to date by those components.
  Graphic* graphic() const { return graphic_; }
  CanvasGroup* canvasGroup() const { return canvasGroup_; }
  LayoutGroup* layoutGroup() const { return layoutGroup_; }

  void onEnable() override;

 private:
  friend class Canvas;
  friend class CanvasGroup;
  friend class Graphic;
  friend class LayoutGroup;
  Canvas* drivingCanvas() const;
  // How far past each edge (left, bottom, right, top) the screen's edge lies, in the
  // rectangle's units, where that edge lies on or beyond the safe area's edge; zero elsewhere.
  glm::vec4 screenOutset() const;
  void updateBleed();

  UIRect rect_;
  glm::vec4 bleed_{0.0f};  // the outset its corners take in (left, bottom, right, top)
  Graphic* graphic_ = nullptr;
  CanvasGroup* canvasGroup_ = nullptr;
  LayoutGroup* layoutGroup_ = nullptr;
  glm::vec2 placedAt_{0.0f};  // the local x, y last written to the Transform
  bool placed_ = false;
};

// The object's RectTransform; quicker than getComponent, which the layout and raycast
// walks would call for every object.
RectTransform* rectTransformOf(const GameObject& object);

// Whether a point lies inside (or on) the quad of four corners in either winding; quads
// without area contain nothing.
bool quadContains(const std::array<glm::vec3, 4>& corners, glm::vec2 point);

}  // namespace engine
