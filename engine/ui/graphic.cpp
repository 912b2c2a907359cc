/*
 * Connects a graphic to its object's rectangle while it is enabled, and works out its drawing
 * colour from its own colour and the canvas groups above. Tweens write the same colour that
 * drawColor() reads, so they take effect at the next read.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return rectTransformOf(gameObject()); }

void Graphic::onEnable() {
  if (RectTransform* rect = rectTransform()) rect->graphic_ = this;
}

void Graphic::onDisable() {
  // Clears the slot only if it still points here, so another graphic that has taken it keeps it.
  if (RectTransform* rect = rectTransform(); rect && rect->graphic_ == this) rect->graphic_ = nullptr;
}

Canvas* Graphic::canvas() const { return getComponentInParent<Canvas>(true); }

glm::vec4 Graphic::drawColor() const {
  glm::vec4 c = color;
  // Scales the copy, never the field: alpha 0.8 under an inherited 0.5 gives 0.4.
  c.w *= inheritedAlpha(gameObject());
  return c;
}

bool Graphic::acceptsTween(TweenProperty property) const {
  return property == TweenProperty::Color || property == TweenProperty::Alpha;
}

void Graphic::applyTween(TweenProperty property, const glm::vec4& value) {
  if (property == TweenProperty::Color) color = value;
  // An alpha tween carries its number in x; a colour tween replaces the alpha as well.
  if (property == TweenProperty::Alpha) color.w = value.x;
}

namespace {
const Reflect<Graphic, Component> reflectGraphic{
    "Graphic", [](auto& r) { r.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget); }};
const Reflect<HitSurface, Graphic> reflectHitSurface{"HitSurface", [](auto&) {}};
}  // namespace

}  // namespace engine
