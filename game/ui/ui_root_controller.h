#pragma once
// The game's UI root, beside the UIMenusController above every screen. At creation it
// hands the application controller to every screen (UIMenu::Setup), sets up the HUD's coin
// counter and subscribes the screen flow to the application's and the core game's events;
// each handler shows its screen and hides every other menu. Before its first frame it puts
// the player's saved language in force (UILanguage) and shows the main menu.
//
// When `appController` is left unset (the root instanced as a template into a scene file,
// where it cannot reference the scene's objects), the scene's AppController is used.

#include "engine/core/component.h"
#include "engine/core/event_subscriptions.h"
#include "engine/core/object.h"

class AppController;
class UICoreGame;
class UIGameOver;
class UIHud;
class UIMainMenu;
class UIMenu;
class UIVictory;

class UIRootController : public engine::Component {
 public:
  // Authored.
  engine::Ref<AppController> appController;
  engine::Ref<UIMainMenu> mainMenu;
  engine::Ref<UICoreGame> coreGame;
  engine::Ref<UIGameOver> gameOver;
  engine::Ref<UIVictory> victory;
  engine::Ref<UIHud> hud;

  void OnGameExited();
  void OnCoreGameStarted();
  void OnGameOver();
  void OnGameWon();
  void OnRevive();

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void SetupMenus();
  void Subscribe();
  void Open(UIMenu* screen);

  engine::EventSubscriptions subscriptions_;
};
