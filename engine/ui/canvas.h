#pragma once
// Canvases: the roots of the UI. A root canvas (one with no canvas above it) covers the
// screen: its rectangle is the screen in canvas units, scaled from the reference
// resolution by width (matchWidthOrHeight 0), by height (1) or a blend between, taken in
// log space so that a screen twice as wide and half as tall scales by 1 at 0.5. Its
// object sits at the centre of the screen with that scale (at the root of the scene, or
// under unscaled parents), so one world unit below it is one pixel. Where the screen
// reports safe-area insets (a notch, a home indicator: InputState::safeInsets) the root
// canvas covers the safe area only, at the same scale (rectangles that bleed reach on to the
// screen's edges). Canvases render as overlays over the 3D view.
//
// Canvases with a higher sortOrder are drawn later (in front) and are hit first; equal
// sort orders keep the order in which the canvases were enabled. Canvases nested in
// another canvas belong to that canvas's drawing order.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Canvas;
class RectTransform;
class Scene;

// The canvases of one scene enabled on active objects, in the order they were enabled; a
// subsystem of the scene (Scene::subsystem<CanvasRegistry>()).
struct CanvasRegistry {
  std::vector<Canvas*> enabled;
};

class Canvas : public Component {
 public:
  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.0f;
  int sortOrder = 0;

  // Pixels per canvas unit on the current screen.
  float scaleFactor() const;
  glm::vec2 screenSize() const;
  bool isRootCanvas() const;

  // Lays out every active rectangle below the canvas (needs a RectTransform on the canvas).
  void updateLayout();

  // The enabled root canvases of a scene, in drawing order (back to front).
  static void rootCanvases(const Scene* scene, std::vector<Canvas*>& out);

  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override { updateLayout(); }

 private:
  friend class RectTransform;
  void applyScreen(RectTransform& rect) const;
  // The safe area in pixels: the screen less its insets (all of it when they leave nothing),
  // and the strips around it in canvas units (left, bottom, right, top).
  UIRect safeArea() const;
  glm::vec4 screenOutset() const;
  CanvasRegistry* registry_ = nullptr;  // where it is listed
};

}  // namespace engine
