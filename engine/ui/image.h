#pragma once
// Images: a coloured rectangle, optionally textured with a named sprite, that can show
// only part of itself. With a fill method, fillAmount (0..1) is the part shown: a strip
// from the fill origin for Horizontal and Vertical, a wedge turning from the origin for
// Radial. fillAmount is clamped when read; the raycast hits the whole rectangle.
//
// The look is data too: cornerRadius rounds the corners (canvas units, clamped to half the
// smaller side, so a radius of half the height draws a pill), the sprite "circle" is fully
// rounded, a vector sprite draws its shapes in place of the rectangle, and a shadow colour
// with some alpha draws the same outline behind the image, moved by shadowOffset and blurred
// over shadowSoftness (both canvas units).

#include <string>

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class VectorSprite;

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
  float cornerRadius = 0.0f;
  Ref<VectorSprite> vectorSprite;
  glm::vec4 shadowColor{0.0f};
  glm::vec2 shadowOffset{0.0f, -8.0f};
  float shadowSoftness = 16.0f;

  void setFillAmount(float amount) { fillAmount = amount; }
  float clampedFillAmount() const;
  // The part of a rectangle a Horizontal or Vertical fill shows; the whole rectangle for
  // the other methods.
  UIRect filledRect(const UIRect& full) const;
  bool hasShadow() const { return shadowColor.w > 0.0f; }
  // The corner radius to draw the image in `drawn`, a rectangle in a space of `unitScale`
  // drawn units per canvas unit.
  float drawnCornerRadius(const UIRect& drawn, float unitScale) const;
};

}  // namespace engine
