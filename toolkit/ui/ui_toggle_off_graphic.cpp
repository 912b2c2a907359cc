/*
 * Keeps a picture's active state the inverse of the toggle's: awake finds the toggle and
 * subscribes, each value change then runs Refresh, and onDestroy ends the subscription.
 */
#include "toolkit/ui/ui_toggle_off_graphic.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "toolkit/singletons/components_utils.h"

namespace VORN::OndraToolkit {

void UIToggleOffGraphic::awake() {
  if (!ComponentsUtils::GetRequiredComponent(this, toggle)) return;
  // The toggle's state is read back rather than the event's argument.
  subscription_ = toggle->onValueChanged.subscribe([this](bool) { Refresh(); });
  // The event reports only later changes, so the starting state is applied here.
  Refresh();
}

void UIToggleOffGraphic::onDestroy() {
  // The subscribed lambda captures this, so it must not outlive the component.
  if (toggle && subscription_) toggle->onValueChanged.unsubscribe(subscription_);
  subscription_ = 0;
}

void UIToggleOffGraphic::Refresh() {
  if (offGraphic && toggle) offGraphic->gameObject().setActive(!toggle->isOn);
}

namespace {
const engine::Reflect<UIToggleOffGraphic, engine::Component> reflectUIToggleOffGraphic{
    "UIToggleOffGraphic", [](auto& r) { r.field("offGraphic", &UIToggleOffGraphic::offGraphic); }};
}  // namespace

}  // namespace VORN::OndraToolkit
