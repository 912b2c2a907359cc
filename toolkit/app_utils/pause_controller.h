#pragma once
// Announces a pause when the application goes to the background during a game, and the
// resumption when it comes back: at once, or after a countdown of real time. It only
// raises events and keeps flags; what a pause does is bound to the events with the content.
// With pauseOnFocusLoss, losing the focus counts as going to the background and getting it
// back as coming back.

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace VORN::OndraToolkit {

class PauseController : public engine::Component {
 public:
  // Authored.
  bool pauseInEditor = false;  // false: ignore the application's pause notifications in the editor
  int resumingCountdown = 0;   // seconds; below 1 resumes at once
  bool autoResume = false;
  bool pauseOnFocusLoss = false;
  engine::Event<> onGamePaused;
  engine::Event<> onGameResuming;
  engine::Event<> onGameResumed;

  float resumingTime = 0;  // unscaled time the countdown started

  bool Started() const { return started_; }
  bool Paused() const { return paused_; }
  bool Resuming() const { return resuming_; }
  // Seconds left on the countdown; 0 once it has run out.
  float ResumingRemainingTime() const;

  void StartGame();
  void StopGame();
  void Pause();
  void Resume();
  void Resumed();

  void onApplicationPause(bool paused) override;
  void onApplicationFocus(bool focused) override;
  void update() override;

 private:
  bool started_ = false;
  bool paused_ = false;
  bool resuming_ = false;
};

}  // namespace VORN::OndraToolkit
