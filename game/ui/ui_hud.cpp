/*
 * Passes the application controller on to the coin counter and fades the HUD through its canvas
 * group.
 */
#include "game/ui/ui_hud.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/ui/canvas_group.h"

void UIHud::Setup(AppController* app) {
  if (uiCoins) uiCoins->Setup(app);
}

void UIHud::SetDimmed(bool dimmed) {
  // Undimming writes 1, not the alpha from before the dimming.
  if (auto* group = getComponent<engine::CanvasGroup>()) group->alpha = dimmed ? dimmedAlpha : 1.0f;
}

namespace {
const engine::Reflect<UIHud, engine::Component> reflectUIHud{
    "UIHud", [](auto& r) { r.field("uiCoins", &UIHud::uiCoins).field("dimmedAlpha", &UIHud::dimmedAlpha); }};
}  // namespace
