#include "app/run_report.h"

#include "engine/core/scene.h"
#include "game/core/app_controller.h"
#include "game/core/core_controller.h"
#include "game/core/score_controller.h"
#include "game/saved_data/saved_data_controller.h"

RunReport::RunReport(engine::Scene& scene) : scene_(scene) {
  if (CoreController* core = scene.findObjectOfType<CoreController>(true)) {
    core_ = core;
    watch(core, core->onWarmup, "onWarmup");
    watch(core, core->onGameStarted, "onGameStarted");
    watch(core, core->onGameWon, "onGameWon");
    watch(core, core->onGameOver, "onGameOver");
    watch(core, core->onRevive, "onRevive");
    watch(core, core->onSectionCompleted, "onSectionCompleted");
    watch(core, core->onSectionChanged, "onSectionChanged");
  }
  if (AppController* app = scene.findObjectOfType<AppController>(true)) {
    app_ = app;
    watch(app, app->onGameExited, "onGameExited");
    watch(app, app->onCurrenciesChanged, "onCurrenciesChanged");
    watch(app, app->onLevelChanged, "onLevelChanged");
    watch(app, app->onLevelCleared, "onLevelCleared");
    watch(app, app->onBestScoreChanged, "onBestScoreChanged");
  }
}

RunReport::~RunReport() {
  // A controller already destroyed took its events with it.
  for (auto& w : subscriptions_)
    if (w.owner) w.event->unsubscribe(w.id);
}

template <typename Owner>
void RunReport::watch(Owner* owner, engine::Event<>& event, const char* name) {
  subscriptions_.push_back(
      {engine::Ref<engine::Object>(owner), &event, event.subscribe([this, name] { record(name); })});
}

void RunReport::record(const char* name) {
  nlohmann::ordered_json e;
  e["frame"] = scene_.clock().frameCount;
  e["time"] = scene_.clock().time;
  e["event"] = name;
  CoreController* core = core_.get();
  e["level"] = core ? core->CurrentLevelIdx() : 0;
  e["section"] = core ? core->CurrentSectionIndex() : 0;
  e["score"] = core && core->scoreController ? core->scoreController->Score() : 0;
  events_.push_back(std::move(e));
}

int RunReport::count(const std::string& event) const {
  int n = 0;
  for (const auto& e : events_)
    if (e["event"] == event) ++n;
  return n;
}

nlohmann::ordered_json RunReport::toJson() const {
  nlohmann::ordered_json report;
  report["frames"] = scene_.clock().frameCount;
  report["gameTime"] = scene_.clock().time;
  report["events"] = events_;
  nlohmann::ordered_json final = nlohmann::ordered_json::object();
  if (AppController* app = app_.get()) {
    final["levelIdx"] = app->GetPlayerLevel();
    final["bestScore"] = app->GetBestScore();
    final["coins"] = app->GetCurrencies();
    if (SavedDataController* saved = app->savedDataController.get()) {
      final["vibrationEnabled"] = saved->SavedData().vibrationEnabled;
      final["audioEnabled"] = saved->SavedData().audioEnabled;
    }
  }
  report["final"] = final;
  return report;
}
