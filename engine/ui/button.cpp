/*
 * Adds a click event and a pressed look to Selectable. The down, up, enter and exit handlers let
 * the base class update its state first and then call showPressed, the one place that changes
 * scale and colour. Pointer clicks and the reflected Press operation both go through press.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"

namespace engine {

void Button::press() {
  if (isInteractable()) onClick.invoke();
}

void Button::onPointerClick(const PointerEventData&) { press(); }

void Button::onPointerDown(const PointerEventData& data) {
  Selectable::onPointerDown(data);
  showPressed(state() == SelectionState::Pressed);
}

void Button::onPointerUp(const PointerEventData& data) {
  Selectable::onPointerUp(data);
  showPressed(false);
}

void Button::onPointerEnter(const PointerEventData& data) {
  Selectable::onPointerEnter(data);
  // Brings the look back when a pointer slides onto the button while its state is still Pressed.
  showPressed(state() == SelectionState::Pressed);
}

void Button::onPointerExit(const PointerEventData& data) {
  Selectable::onPointerExit(data);
  showPressed(false);
}

void Button::onDisable() {
  Selectable::onDisable();
  // A button disabled while held would otherwise keep its shrunken scale and darkened colour.
  showPressed(false);
}

void Button::showPressed(bool pressed) {
  // Repeated calls must stop here: a second press would save the shrunken scale as the rest scale,
  // turning 0.95 into 0.9025.
  if (pressed == shownPressed_) return;
  shownPressed_ = pressed;
  Transform& t = transform();
  Graphic* graphic = getComponent<Graphic>();
  if (pressed) {
    restScale_ = t.localScale();
    t.setLocalScale(restScale_ * pressedScale);
    if (!graphic) return;
    restColor_ = graphic->color;
    // The tint leaves opacity as it was.
    graphic->color = glm::vec4(glm::vec3(restColor_) * pressedTint, restColor_.w);
    return;
  }
  t.setLocalScale(restScale_);
  if (graphic) graphic->color = restColor_;
}

namespace {
const Reflect<Button, Selectable> reflectButton{"Button", [](auto& r) {
                                                  r.field("onClick", &Button::onClick)
                                                      .field("pressedScale", &Button::pressedScale)
                                                      .field("pressedTint", &Button::pressedTint)
                                                      .operation("Press", &Button::press);
                                                }};
}  // namespace

}  // namespace engine
