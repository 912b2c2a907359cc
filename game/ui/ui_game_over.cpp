/*
 * Runs the screen after a loss and switches between two exclusive controls, the revive offer and
 * retry. Show fills the counters, picks the control and notes the start time; update then drains
 * the gauge until ShowRetry swaps the controls. A fully watched video revives through the core
 * controller. Retry and Home share Leave and differ only in the application method they pass to
 * it.
 */
#include "game/ui/ui_game_over.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "game/core/app_controller.h"
#include "game/core/core_controller.h"
#include "game/core/core_def.h"
#include "game/core/score_controller.h"
#include "services/facade/meta_pellix.h"
#include "toolkit/vibration/vibration_manager.h"

void UIGameOver::Show() {
  UIMenu::Show();
  // Through the vibration switch, like every other vibration.
  VORN::OndraToolkit::Vibration::VibrationManager::Vibrate(
      VORN::OndraToolkit::Vibration::VibrationManager::VibrationType::BIG);
  AppController* app = appController.get();
  CoreController* core = app ? app->coreGame.get() : nullptr;
  if (scoreCounter) {
    scoreCounter->Init(0);
    // The target set after Init(0) is what makes the score count up.
    if (core && core->scoreController) scoreCounter->SetTargetValue(core->scoreController->Score());
  }
  if (levelCounter && app) levelCounter->Init(AppController::LevelNumber(app->GetPlayerLevel()));
  // Without a core controller or its definition this is 0, which update treats as an offer already
  // over.
  duration = core && core->def ? core->def->maxReviveDuration : 0.0f;
  showTime = engine::Time::unscaledTime();
  auto pellix = VORN::MetaPellix::Instance();
  // Video availability is read only here: if one becomes ready later, retry stays until the next
  // show.
  const bool offer = core && !core->ReviveDone && pellix && pellix->IsRewardedVideoAvailable();
  if (respawnCont) respawnCont->setActive(offer);
  if (retryCont) retryCont->setActive(!offer);
  if (respawnGauge) respawnGauge->QuickResetToLevel(0, 1);
}

void UIGameOver::update() {
  // The offer's active flag is the countdown's only state; once ShowRetry switches it off, the
  // rest is skipped.
  if (!respawnCont || !respawnCont->activeSelf()) return;
  // A zero (or negative) duration offers nothing rather than dividing by it.
  const float remaining = duration > 0 ? 1.0f - (engine::Time::unscaledTime() - showTime) / duration : 0.0f;
  // With a duration of 5, remaining is 1 - 2/5 = 0.6 two seconds after the show and 0 after five,
  // when retry takes over.
  if (remaining <= 0) return ShowRetry();
  if (respawnGauge) respawnGauge->SetTargetValue(remaining, 0);
}

void UIGameOver::Revive() {
  auto pellix = VORN::MetaPellix::Instance();
  if (!pellix) return;
  // The callback may come much later, so it captures the controller's Ref instead of this screen
  // and asks CanRevive again before reviving. A video not watched through changes nothing, and the
  // countdown is not stopped meanwhile.
  pellix->ShowRewardedVideo(
      [app = appController](bool watched) {
        if (!watched || !app) return;
        CoreController* core = app->coreGame.get();
        if (core && core->CanRevive()) core->Revive();
      },
      "Revive");
}

void UIGameOver::NoThanks() { ShowRetry(); }

void UIGameOver::ShowRetry() {
  if (respawnCont) respawnCont->setActive(false);
  if (retryCont) retryCont->setActive(true);
}

// Straight back into the level just lost: through the menu's warm-up, then play at once.
void UIGameOver::Retry() { Leave(&AppController::Restart); }

void UIGameOver::Home() { Leave(&AppController::Quit); }

void UIGameOver::Leave(void (AppController::*then)()) {
  AppController* app = appController.get();
  if (!app) return;
  // Cleared before leaving, so that a loss in the next game can bring the offer again.
  if (app->coreGame) app->coreGame->ReviveDone = false;
  // Holds its own Ref and the method to call, so the step does not need this screen when it
  // finally runs.
  const auto leave = [ref = appController, then] {
    if (ref) (ref.get()->*then)();
  };
  // Without a facade instance nobody would call back, so the step runs at once.
  if (auto pellix = VORN::MetaPellix::Instance())
    pellix->ShowInterstitial(leave);
  else
    leave();
}

namespace {
// showTime and duration are not registered, as Show sets both on each opening.
const engine::Reflect<UIGameOver, UIMenu> reflectUIGameOver{"UIGameOver", [](auto& r) {
                                                              r.field("scoreCounter", &UIGameOver::scoreCounter)
                                                                  .field("levelCounter", &UIGameOver::levelCounter)
                                                                  .field("retryCont", &UIGameOver::retryCont)
                                                                  .field("respawnCont", &UIGameOver::respawnCont)
                                                                  .field("respawnGauge", &UIGameOver::respawnGauge)
                                                                  .operation("Revive", &UIGameOver::Revive)
                                                                  .operation("NoThanks", &UIGameOver::NoThanks)
                                                                  .operation("Retry", &UIGameOver::Retry)
                                                                  .operation("Home", &UIGameOver::Home);
                                                            }};
}  // namespace
