#pragma once
// Images: a coloured rectangle, optionally textured with a named sprite, that can show
// only part of itself. With a fill method, fillAmount (0..1) is the part shown: a strip
// from the fill origin for Horizontal and Vertical, a wedge turning from the origin for
// Radial. fillAmount is clamped when read; the raycast hits the whole rectangle.

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image : public Graphic {
 public:
  std::string sprite;  // texture name for the drawing back end; empty draws plain colour
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0f;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right,
  // 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;  // Radial only

  void setFillAmount(float amount) { fillAmount = amount; }
  float clampedFillAmount() const;
  // The part of a rectangle a Horizontal or Vertical fill shows; the whole rectangle for
  // the other methods.
  UIRect filledRect(const UIRect& full) const;
};

}  // namespace engine
