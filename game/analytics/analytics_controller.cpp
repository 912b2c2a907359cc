/*
 * Turns the core game's start, win and loss events into calls on the service facade. start()
 * subscribes to whichever controllers exist at that moment and keeps a reference to each;
 * onDestroy() goes through those references to take the subscriptions back. The level name and the
 * score are read when an event arrives, so they describe the core game as it is then.
 */
#include "game/analytics/analytics_controller.h"

#include <cstdint>

#include "engine/core/reflection.h"
#include "game/core/app_controller.h"
#include "game/core/core_controller.h"
#include "game/core/score_controller.h"
#include "sdk/analytics/analytics_sdk.h"
#include "services/facade/meta_pellix.h"
#include "toolkit/app_utils/version_data.h"
#include "toolkit/app_utils/version_utils.h"

namespace {

const engine::Reflect<AnalyticsController, engine::Component> reflectAnalyticsController{
    "AnalyticsController", [](auto& r) { r.field("app", &AnalyticsController::app); }};

VORN::MetaPellix* Facade() { return VORN::MetaPellix::Instance().get(); }

}  // namespace

void AnalyticsController::start() {
  if (CoreController* core = Core()) {
    subscribedTo_ = core;
    // The handlers capture a bare this, so each subscription made in start() has to be undone in
    // onDestroy() or an event could call into a destroyed component.
    startedSub_ = core->onGameStarted.subscribe([this] { OnGameStarted(); });
    wonSub_ = core->onGameWon.subscribe([this] { OnGameWon(); });
    overSub_ = core->onGameOver.subscribe([this] { OnGameOver(); });
  }
  if (AppController* controller = app.get()) {
    appSubscribedTo_ = controller;
    leftSub_ = controller->onGameLeft.subscribe([this] { OnGameOver(); });
  }
  // Without the packaged version resource the SDK keeps no build version.
  if (const VORN::OndraToolkit::VersionData* version = VORN::OndraToolkit::VersionUtils::GetVersionData())
    engine::analyticsSdk().setBuildVersion(version->GetVersionName());
}

void AnalyticsController::onDestroy() {
  // Goes through the remembered controller, because app may refer to another one by now. This
  // comes first since the missing-core case below returns early.
  if (AppController* controller = appSubscribedTo_.get()) controller->onGameLeft.unsubscribe(leftSub_);
  CoreController* core = subscribedTo_.get();
  if (!core) return;
  core->onGameStarted.unsubscribe(startedSub_);
  core->onGameWon.unsubscribe(wonSub_);
  core->onGameOver.unsubscribe(overSub_);
}

CoreController* AnalyticsController::Core() const { return app ? app->coreGame.get() : nullptr; }

std::string AnalyticsController::GetLevelTrackingIndex() {
  // Without a core game, level index 0 stands in, so the name is still complete.
  const CoreController* core = Core();
  return std::to_string(AppController::LevelNumber(core ? core->CurrentLevelIdx() : 0));
}

std::string AnalyticsController::LevelName() { return "level_" + GetLevelTrackingIndex(); }

float AnalyticsController::Score() const {
  const CoreController* core = Core();
  // A missing core game or score controller reports a score of 0.
  if (!core || !core->scoreController) return 0;
  return static_cast<float>(static_cast<std::int32_t>(core->scoreController->Score()));
}

void AnalyticsController::OnGameStarted() {
  if (VORN::MetaPellix* facade = Facade()) facade->OnGameStarted(LevelName());
}

void AnalyticsController::OnGameWon() {
  if (VORN::MetaPellix* facade = Facade()) facade->OnGameFinished(true, Score(), LevelName());
}

void AnalyticsController::OnGameOver() {
  if (VORN::MetaPellix* facade = Facade()) facade->OnGameFinished(false, Score(), LevelName());
}
