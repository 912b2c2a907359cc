#pragma once
// The shipped game scene with its UI root, localisation and services, over a fresh data
// folder: a fresh install, played through scripted touches on the real screens. Unless
// contentAds is set, the advertising stand-in answers quickly (0.1 s to fill, adverts that
// finish on their own after half a second) and every interstitial is allowed; with
// contentAds the shipped advert settings and frequency rules hold.

#include <string>

#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "game/core/app_controller.h"
#include "game/core/core_controller.h"
#include "game/ui/ui_core_game.h"
#include "game/ui/ui_game_over.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_root_controller.h"
#include "game/ui/ui_victory.h"
#include "sdk/ads/ads_stand_in.h"
#include "tests/harness/harness.h"

class UIScreensTest : public testing_support::SceneTest {
 protected:
  UIScreensTest();
  ~UIScreensTest() override;

  // Loads everything; rewardedReady decides whether the stand-in ever fills rewarded videos.
  void load(bool rewardedReady = true);

  bool inState(const GameStateType& state) const { return core->GameStateMachine.CurrentState() == &state; }
  template <typename Pred>
  bool stepUntil(Pred pred, double seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      if (pred()) return true;
      step();
    }
    return pred();
  }

  // The object at a '/'-separated path of names below the UI root.
  engine::GameObject& ui(const std::string& path) const;
  // A finger pressed and lifted at the centre of the object's rectangle on the screen.
  void tap(const std::string& path) { tap(ui(path)); }
  void tap(engine::GameObject& target);
  // Whether the menu is open: active and on the menus controller's popup stack.
  bool open(const UIMenu* menu) const;
  // The text shown by the first label of the object.
  std::string shown(const std::string& path) const;

  // Warnings and errors logged so far, one per line.
  std::string problems() const;

  // Launch, then the start control: the first section of the saved level is being played.
  void launchAndStart();
  // Ends every remaining section of the level as if cleared, until it is won.
  void winLevel();
  // Stands still until the swarm reaches the player.
  void loseLevel();
  // Unlocks and opens the developer panel, as its password would.
  void openDebugPanel();

  testing_support::TempDir data;
  engine::ContentLibrary library{testing_support::contentRoot()};
  engine::AdsStandInSettings ads;
  bool contentAds = false;
  CoreController* core = nullptr;
  AppController* app = nullptr;
  UIRootController* root = nullptr;
  UIMainMenu* mainMenu = nullptr;
  UICoreGame* coreGame = nullptr;
  UIGameOver* gameOver = nullptr;
  UIVictory* victory = nullptr;
};
