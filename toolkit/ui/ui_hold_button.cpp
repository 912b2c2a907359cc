/*
 * Times a press by storing when it began and comparing that with the clock on each update.
 */
#include "toolkit/ui/ui_hold_button.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"

namespace VORN::OndraToolkit::UI {

void UIHoldButton::OnPointerDown(const engine::PointerEventData&) { holdTime = engine::Time::time(); }

void UIHoldButton::OnPointerUp(const engine::PointerEventData&) { holdTime = -1; }

void UIHoldButton::update() {
  // With holdDuration 0.5 and a press at 2.0, nothing happens at 2.5; the first later frame raises
  // onHold.
  if (holdTime < 0 || engine::Time::time() - holdTime <= holdDuration) return;
  onHold.invoke();
  holdTime = -1;
}

namespace {
const engine::Reflect<UIHoldButton, engine::Component> reflectUIHoldButton{
    "UIHoldButton",
    [](auto& r) { r.field("holdDuration", &UIHoldButton::holdDuration).field("onHold", &UIHoldButton::onHold); }};
}  // namespace

}  // namespace VORN::OndraToolkit::UI
