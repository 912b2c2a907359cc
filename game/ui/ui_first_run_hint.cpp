/*
 * Shows a hint when a game starts on level index 0 and hides it once the player has fired and
 * turned, or the game ends. The controller's events open and close it, while update watches the
 * player as long as it is visible. The two actions are remembered separately, so they may come in
 * either order.
 */
#include "game/ui/ui_first_run_hint.h"

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/math/conventions.h"
#include "game/combat/player.h"
#include "game/combat/weapon.h"
#include "game/core/core_controller.h"

void UIFirstRunHint::awake() {
  if (!coreController && scene()) coreController = scene()->findObjectOfType<CoreController>(true);
  if (CoreController* core = coreController.get()) {
    subscriptions_.Add(*core, core->onGameStarted, [this] { OnGameStarted(); });
    subscriptions_.Add(*core, core->onGameOver, [this] { OnGameEnded(); });
    subscriptions_.Add(*core, core->onGameWon, [this] { OnGameEnded(); });
  }
  Show(false);
}

void UIFirstRunHint::OnGameStarted() {
  CoreController* core = coreController.get();
  player_ = core ? core->CurrentPlayer() : nullptr;
  // player_ is null whenever core is, so testing it first also guards the access to core.
  if (done_ || !player_ || core->CurrentLevelIdx() != 0) return Show(false);
  startForward_ = player_->transform().forward();
  fired_ = turned_ = false;
  Show(true);
}

void UIFirstRunHint::OnGameEnded() { Show(false); }

void UIFirstRunHint::update() {
  if (!hint || !hint->activeSelf()) return;
  if (!player_) return Show(false);
  for (const auto& weapon : player_->weapons)
    if (weapon && weapon->IsShooting) fired_ = true;
  // Measured from the facing at game start, not summed: at the default 20, turning 15 degrees
  // right and then 15 left of that start does not count.
  if (engine::angle(startForward_, player_->transform().forward()) >= minTurnAngle) turned_ = true;
  if (!fired_ || !turned_) return;
  done_ = true;
  Show(false);
}

void UIFirstRunHint::Show(bool shown) {
  if (hint) hint->setActive(shown);
}

namespace {
const engine::Reflect<UIFirstRunHint, engine::Component> reflectUIFirstRunHint{
    "UIFirstRunHint", [](auto& r) {
      r.field("coreController", &UIFirstRunHint::coreController)
          .field("hint", &UIFirstRunHint::hint)
          .field("minTurnAngle", &UIFirstRunHint::minTurnAngle);
    }};
}  // namespace
