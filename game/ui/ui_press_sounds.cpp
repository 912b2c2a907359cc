/*
 * Gives the buttons and toggles beneath this object one shared press sound, by subscribing to
 * their events on awakening.
 */
#include "game/ui/ui_press_sounds.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"

void UIPressSounds::awake() {
  std::vector<engine::Button*> buttons;
  getComponentsInChildren(buttons, true);
  // The search happens once: controls added under this object later get no subscription.
  for (engine::Button* button : buttons) subscriptions_.Add(*button, button->onClick, [this] { Play(); });
  std::vector<engine::Toggle*> toggles;
  getComponentsInChildren(toggles, true);
  // The new value is ignored, so switching on and switching off sound alike.
  for (engine::Toggle* toggle : toggles) subscriptions_.Add(*toggle, toggle->onValueChanged, [this](bool) { Play(); });
}

void UIPressSounds::onDestroy() { subscriptions_.Clear(); }

void UIPressSounds::Play() { pressSFX.Play(&transform()); }

namespace {
const engine::Reflect<UIPressSounds, engine::Component> reflectUIPressSounds{
    "UIPressSounds", [](auto& r) { r.field("pressSFX", &UIPressSounds::pressSFX); }};
}  // namespace
