/*
 * Turns application notifications and direct calls into pause flags and events. Pause takes effect
 * only after StartGame. Resume either goes straight to Resumed or starts a countdown that update
 * watches and ends through Resumed. After a pause, paused_ stays set through the countdown, until
 * Resumed clears it.
 */
#include "toolkit/app_utils/pause_controller.h"

#include "engine/system/application.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"

namespace VORN::OndraToolkit {

void PauseController::StartGame() {
  resuming_ = false;
  started_ = true;
  paused_ = false;
}

void PauseController::StopGame() {
  // Dropping the countdown here keeps update from announcing a resumption after the game has
  // ended. No event is raised.
  resuming_ = false;
  started_ = false;
  paused_ = false;
}

void PauseController::Pause() {
  if (!enabled() || !started_) return;
  // Cancels a countdown in progress, so that update does not resume the game that is being paused
  // again.
  resuming_ = false;
  // Listeners run before the flag changes, so Paused() still returns its earlier value inside
  // them.
  onGamePaused.invoke();
  paused_ = true;
}

void PauseController::Resume() {
  if (resumingCountdown < 1) return Resumed();
  resuming_ = true;
  onGameResuming.invoke();
  resumingTime = engine::Time::unscaledTime();
}

void PauseController::Resumed() {
  resuming_ = false;
  // As in Pause, the event comes before the flag: listeners still see Paused() true after a pause,
  // while Resuming() is already false.
  onGameResumed.invoke();
  paused_ = false;
}

float PauseController::ResumingRemainingTime() const {
  const float elapsed = engine::Time::unscaledTime() - resumingTime;
  // With a countdown of 3, 1.2 seconds after the start leaves 1.8; at 3 seconds or later the
  // result is 0.
  return elapsed <= static_cast<float>(resumingCountdown) ? static_cast<float>(resumingCountdown) - elapsed : 0.0f;
}

void PauseController::onApplicationPause(bool paused) {
  if (!pauseInEditor && engine::Application::isEditor()) return;
  if (paused) {
    // The paused_ test keeps onGamePaused from being raised twice when a focus loss and a
    // background notification arrive for the same interruption.
    if (!paused_ && started_) Pause();
  } else if (paused_ && started_ && autoResume) {
    Resume();
  }
}

void PauseController::onApplicationFocus(bool focused) {
  if (pauseOnFocusLoss) onApplicationPause(!focused);
}

void PauseController::update() {
  if (resuming_ && engine::Time::unscaledTime() - resumingTime > static_cast<float>(resumingCountdown)) Resumed();
}

namespace {
const engine::Reflect<PauseController, engine::Component> reflectPauseController{
    "PauseController", [](auto& r) {
      r.field("pauseInEditor", &PauseController::pauseInEditor)
          .field("resumingCountdown", &PauseController::resumingCountdown)
          .field("autoResume", &PauseController::autoResume)
          .field("pauseOnFocusLoss", &PauseController::pauseOnFocusLoss)
          .field("onGamePaused", &PauseController::onGamePaused)
          .field("onGameResuming", &PauseController::onGameResuming)
          .field("onGameResumed", &PauseController::onGameResumed)
          .operation("StartGame", &PauseController::StartGame)
          .operation("StopGame", &PauseController::StopGame)
          .operation("Pause", &PauseController::Pause)
          .operation("Resume", &PauseController::Resume)
          .operation("Resumed", &PauseController::Resumed);
    }};
}  // namespace

}  // namespace VORN::OndraToolkit
