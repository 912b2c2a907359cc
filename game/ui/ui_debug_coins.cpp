/*
 * Looks up the scene's coin rewards on each use and forwards the debug win to it, doing nothing
 * when there is no such object.
 */
#include "game/ui/ui_debug_coins.h"

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "game/meta/coin_rewards.h"

void UIDebugCoins::WinCoins() {
  CoinRewards* rewards = scene() ? scene()->findObjectOfType<CoinRewards>(true) : nullptr;
  if (rewards) rewards->DebugWinCoins();
}

namespace {
const engine::Reflect<UIDebugCoins, engine::Component> reflectUIDebugCoins{
    "UIDebugCoins", [](auto& r) { r.operation("WinCoins", &UIDebugCoins::WinCoins); }};
}  // namespace
