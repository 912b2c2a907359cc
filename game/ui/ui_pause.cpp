/*
 * Ties PauseController to the running game and stops the game clock and the audio listener during
 * a pause. Starts and ends of games drive the controller, whose own pause and resume events come
 * back to OnPaused and OnResumed. The holding_ flag records that this component stopped the clock
 * and sound, and Release undoes that only while it is set.
 */
#include "game/ui/ui_pause.h"

#include <string>
#include "engine/audio/audio_listener.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/core/app_controller.h"
#include "game/core/core_controller.h"

using VORN::OndraToolkit::PauseController;

void UIPause::awake() {
  if (!pauseController && scene()) pauseController = scene()->findObjectOfType<PauseController>(true);
  if (!appController && scene()) appController = scene()->findObjectOfType<AppController>(true);
  if (PauseController* pause = pauseController.get()) {
    subscriptions_.Add(*pause, pause->onGamePaused, [this] { OnPaused(); });
    subscriptions_.Add(*pause, pause->onGameResumed, [this] { OnResumed(); });
  }
  if (AppController* app = appController.get()) {
    subscriptions_.Add(*app, app->onGameExited, [this] { OnGameStopped(); });
    subscriptions_.Add(*app, app->onLevelCleared, [this] { OnGameStopped(); });
    // The core game is looked up once, here, so it must already be set on the application
    // controller for its events to be heard.
    if (CoreController* core = app->coreGame.get()) {
      subscriptions_.Add(*core, core->onGameStarted, [this] { OnGameStarted(); });
      subscriptions_.Add(*core, core->onGameOver, [this] { OnGameStopped(); });
      subscriptions_.Add(*core, core->onGameWon, [this] { OnGameStopped(); });
    }
  }
  Refresh();
}

void UIPause::onDestroy() {
  subscriptions_.Clear();
  // The clock and the listener are global: if this went away during a pause without releasing
  // them, they would stay stopped.
  Release();
}

void UIPause::PauseGame() {
  if (pauseController) pauseController->Pause();
}

void UIPause::Continue() {
  // Only asks the controller; the clock starts again when its resumed event reaches OnResumed.
  if (!away_ && pauseController && pauseController->Paused()) pauseController->Resume();
}

void UIPause::MainMenu() {
  bool playing = true;
  if (pauseController) {
    // Read before StopGame, because the choice between Leave and Quit depends on whether a game
    // was running on entry. Without a pause controller a game is assumed to be running.
    playing = pauseController->Started();
    if (pauseController->Paused()) pauseController->Resumed();
    pauseController->StopGame();
  }
  // Called directly, so the clock runs again before the game is left, whether or not an event
  // already did it. A repeated call finds holding_ false and merely refreshes the controls.
  OnResumed();
  if (!appController) return;
  if (playing)
    appController->Leave();
  else
    appController->Quit();
}

void UIPause::OnGameStarted() {
  // Comes before OnResumed, whose Refresh reads Started to decide whether the pause button shows.
  if (pauseController) pauseController->StartGame();
  OnResumed();
}

void UIPause::OnGameStopped() {
  if (pauseController) pauseController->StopGame();
  OnResumed();
}

void UIPause::OnPaused() {
  // A second pause event during a hold skips this block, so the pause is logged once.
  if (!holding_) {
    holding_ = true;
    engine::Time::setTimeScale(0.0f);
    engine::AudioListener::setPaused(true);
    startRoutine(LogPaused());
  }
  // PauseController sets its flag after raising the event: show the overlay from here.
  if (overlay) overlay->setActive(true);
  if (pauseButton) pauseButton->setActive(false);
}

void UIPause::OnResumed() {
  Release();
  Refresh();
}

void UIPause::Release() {
  // Without this check, ending a game that was not paused would force the time scale to 1 and log
  // a resumption.
  if (!holding_) return;
  holding_ = false;
  engine::Time::setTimeScale(1.0f);
  engine::AudioListener::setPaused(false);
  Log("Game resumed");
}

// The frame that paused may have advanced the clock before the pause came: the time the
// pause holds is the one of the next frame.
engine::Routine UIPause::LogPaused() {
  co_await engine::nextFrame();
  Log("Game paused");
}

void UIPause::Log(const char* what) {
  engine::logInfo(std::string(what) + " at frame " + std::to_string(engine::Time::frameCount()) + ", game time " +
                  std::to_string(engine::Time::time()));
}

void UIPause::Refresh() {
  const bool running = pauseController && pauseController->Started();
  // The button needs a running game and no hold, while the overlay follows the hold alone, so the
  // two are not shown together.
  if (pauseButton) pauseButton->setActive(running && !holding_);
  if (overlay) overlay->setActive(holding_);
}

namespace {
const engine::Reflect<UIPause, engine::Component> reflectUIPause{"UIPause", [](auto& r) {
                                                                   r.field("pauseController", &UIPause::pauseController)
                                                                       .field("appController", &UIPause::appController)
                                                                       .field("pauseButton", &UIPause::pauseButton)
                                                                       .field("overlay", &UIPause::overlay)
                                                                       .operation("PauseGame", &UIPause::PauseGame)
                                                                       .operation("Continue", &UIPause::Continue)
                                                                       .operation("MainMenu", &UIPause::MainMenu);
                                                                 }};
}  // namespace
