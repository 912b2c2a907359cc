#pragma once
// The game's pause: a pause button shown while a game runs, and an overlay shown while the
// game is paused ("tap to resume", resume and main menu). It starts and stops the scene's
// PauseController with the games, so that the application going to the background (or,
// as authored on the controller, losing the focus) or the button pauses; a pause holds the
// game clock at 0 and silences every sound until the player resumes.
//
// While the application is away (in the background, minimised) no tap can resume: the
// overlay waits for the player's return. Pauses and resumptions are logged with the frame
// and the game time.
//
// The references left unset are found in the scene.

#include "engine/core/component.h"
#include "engine/core/event_subscriptions.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "toolkit/app_utils/pause_controller.h"

class AppController;

class UIPause : public engine::Component {
 public:
  // Authored.
  engine::Ref<VORN::OndraToolkit::PauseController> pauseController;
  engine::Ref<AppController> appController;
  engine::Ref<engine::GameObject> pauseButton;
  engine::Ref<engine::GameObject> overlay;

  // The pause button: pauses a running game.
  void PauseGame();
  // The overlay: back into the game (named as the other screens' way on).
  void Continue();
  // The overlay: leave the game for the main menu.
  void MainMenu();

  void OnGameStarted();
  void OnGameStopped();
  void OnPaused();
  void OnResumed();

  void awake() override;
  void onDestroy() override;
  void onApplicationPause(bool paused) override { away_ = paused; }

 private:
  void Refresh();
  void Release();
  engine::Routine LogPaused();
  static void Log(const char* what);

  engine::EventSubscriptions subscriptions_;
  bool holding_ = false;  // this component holds the clock and the sound
  bool away_ = false;
};
