/*
 * Computes what an image shows from its fill and corner settings, in whatever rectangle the caller
 * passes. Nothing is cached or written back, so changed fields count at the next call. The same
 * fields are registered by name for reflection.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/ui/ui_geometry.h"
#include "engine/ui/vector_sprite.h"

namespace engine {

// The field keeps what was set: 1.5 stays 1.5 and is only read as 1.
float Image::clampedFillAmount() const { return std::clamp(fillAmount, 0.0f, 1.0f); }

UIRect Image::filledRect(const UIRect& full) const {
  // None and Radial get axis -1 and the full rectangle; a wedge cannot be expressed as a smaller
  // rectangle.
  const int axis = fillMethod == FillMethod::Horizontal ? 0 : fillMethod == FillMethod::Vertical ? 1 : -1;
  if (axis < 0) return full;
  UIRect part = full;
  part.size[axis] = full.size[axis] * clampedFillAmount();
  // The strip starts at min unless the origin is 1, which moves it to the far edge. A fill of 0.25
  // on min 10, size 200 gives size 50, and min 210 - 50 = 160.
  if (fillOrigin == 1) part.min[axis] = full.max()[axis] - part.size[axis];
  return part;
}

float Image::drawnCornerRadius(const UIRect& drawn, float unitScale) const {
  // For "circle", width plus height always exceeds the limit, so the clamp decides: 40 by 60 asks
  // for 100 and gets 20.
  return clampCornerRadius(drawn, sprite == "circle" ? drawn.size.x + drawn.size.y : cornerRadius * unitScale);
}

namespace {
// The comma expression makes the enum registration run during static initialisation; the bool only
// gives it a variable to initialise.
const bool reflectFillMethod = (reflectEnum<FillMethod>("FillMethod", {{"None", FillMethod::None},
                                                                       {"Horizontal", FillMethod::Horizontal},
                                                                       {"Vertical", FillMethod::Vertical},
                                                                       {"Radial", FillMethod::Radial}}),
                                true);
const Reflect<Image, Graphic> reflectImage{"Image", [](auto& r) {
                                             r.field("sprite", &Image::sprite)
                                                 .field("fillMethod", &Image::fillMethod)
                                                 .field("fillAmount", &Image::fillAmount)
                                                 .field("fillOrigin", &Image::fillOrigin)
                                                 .field("fillClockwise", &Image::fillClockwise)
                                                 .field("cornerRadius", &Image::cornerRadius, FieldRule::NonNegative)
                                                 .field("vectorSprite", &Image::vectorSprite)
                                                 .field("shadowColor", &Image::shadowColor)
                                                 .field("shadowOffset", &Image::shadowOffset)
                                                 .field("shadowSoftness", &Image::shadowSoftness,
                                                        FieldRule::NonNegative)
                                                 .operation("SetFillAmount", &Image::setFillAmount);
                                           }};
}  // namespace

}  // namespace engine
