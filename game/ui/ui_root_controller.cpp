/*
 * Wires the screens to the game. In awake the AppController is looked up if none was authored,
 * then passed to the menus under this object and to the HUD's coin counter, and the event handlers
 * are registered; that lookup has to come first because the later steps all read appController.
 * From start on, screens change through events: a handler calls Open, which shows its screen and
 * has the others hidden. onDestroy drops the subscriptions, since their lambdas hold a bare this.
 */
#include "game/ui/ui_root_controller.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "game/core/app_controller.h"
#include "game/core/core_controller.h"
#include "game/ui/ui_coins.h"
#include "game/ui/ui_core_game.h"
#include "game/ui/ui_game_over.h"
#include "game/ui/ui_hud.h"
#include "game/ui/ui_language.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_victory.h"
#include "toolkit/ui/menu/ui_menus_controller.h"

void UIRootController::awake() {
  if (!appController && scene()) appController = scene()->findObjectOfType<AppController>(true);
  SetupMenus();
  if (hud && hud->uiCoins) hud->uiCoins->Setup(appController.get());
  Subscribe();
}

void UIRootController::start() {
  UILanguage::ApplySaved();
  if (mainMenu) mainMenu->Show();
}

void UIRootController::onDestroy() { subscriptions_.Clear(); }

void UIRootController::SetupMenus() {
  std::vector<UIMenu*> menus;
  getComponentsInChildren(menus, true);
  for (UIMenu* menu : menus) menu->Setup(appController.get());
}

void UIRootController::Subscribe() {
  AppController* app = appController.get();
  // Without an application controller there are no events to follow, but start can still open the
  // main menu.
  if (!app) return;
  subscriptions_.Add(*app, app->onGameExited, [this] { OnGameExited(); });
  // The core game may be unset; the application's own two events are followed all the same.
  if (CoreController* core = app->coreGame.get()) {
    subscriptions_.Add(*core, core->onGameStarted, [this] { OnCoreGameStarted(); });
    subscriptions_.Add(*core, core->onGameOver, [this] { OnGameOver(); });
    subscriptions_.Add(*core, core->onRevive, [this] { OnRevive(); });
  }
  subscriptions_.Add(*app, app->onLevelCleared, [this] { OnGameWon(); });
}

// An unset screen is skipped here, yet HideAllExcept is still called with the null, so a handler
// whose screen was not authored still reaches the other menus.
void UIRootController::Open(UIMenu* screen) {
  if (screen) screen->Show();
  if (auto* menus = getComponent<VORN::OndraToolkit::UI::UIMenusController>()) menus->HideAllExcept(screen);
}

void UIRootController::OnGameExited() { Open(mainMenu.get()); }
void UIRootController::OnCoreGameStarted() { Open(coreGame.get()); }
void UIRootController::OnGameOver() { Open(gameOver.get()); }
void UIRootController::OnGameWon() { Open(victory.get()); }
void UIRootController::OnRevive() { Open(coreGame.get()); }

namespace {
const engine::Reflect<UIRootController, engine::Component> reflectUIRootController{
    "UIRootController", [](auto& r) {
      r.field("appController", &UIRootController::appController)
          .field("mainMenu", &UIRootController::mainMenu)
          .field("coreGame", &UIRootController::coreGame)
          .field("gameOver", &UIRootController::gameOver)
          .field("victory", &UIRootController::victory)
          .field("hud", &UIRootController::hud)
          .operation("OnGameExited", &UIRootController::OnGameExited)
          .operation("OnCoreGameStarted", &UIRootController::OnCoreGameStarted)
          .operation("OnGameOver", &UIRootController::OnGameOver)
          .operation("OnGameWon", &UIRootController::OnGameWon)
          .operation("OnRevive", &UIRootController::OnRevive);
    }};
}  // namespace
