/*
 * Passes the app controller on to the coin counter, doing nothing when no counter is assigned.
 */
#include "game/ui/ui_hud.h"

#include "engine/core/reflection.h"

void UIHud::Setup(AppController* app) {
  if (uiCoins) uiCoins->Setup(app);
}

namespace {
const engine::Reflect<UIHud, engine::Component> reflectUIHud{"UIHud",
                                                             [](auto& r) { r.field("uiCoins", &UIHud::uiCoins); }};
}  // namespace
