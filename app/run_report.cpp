/*
 * Counts the game events raised by the two controllers and turns them, with the final saved
 * values, into JSON. The constructor puts one listener on each watched event, and every listener
 * ends in record(), which counts the event, keeps an entry if asked to, and then passes the name
 * on. toJson() combines those entries with values read from the clock and the application
 * controller at the time of the call, so it can also be used in the middle of a run.
 */
#include "app/run_report.h"

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "game/core/app_controller.h"
#include "game/core/core_controller.h"
#include "game/core/score_controller.h"
#include "game/saved_data/saved_data_controller.h"

RunReport::RunReport(engine::Scene& scene) : scene_(scene), anchor_(std::make_unique<engine::Object>()) {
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
    watch(app, app->onGameLeft, "onGameLeft");
  }
}

RunReport::~RunReport() {
  // A controller already destroyed took its events with it.
  for (Watch& w : watches_) {
    // The event pointer leads into the owner, so the owner must be tested before the pointer is
    // followed.
    if (!w.owner) continue;
    // Matching on the operation's address removes this report's call alone and leaves the event's
    // other listeners in place.
    std::erase_if(w.event->authored, [&](const engine::AuthoredCall& c) { return c.operation == w.listener.get(); });
  }
}

// The report listens as the first authored listener, which runs before every other
// listener of the event: a listener that raises another event cannot get ahead of it.
void RunReport::watch(engine::Object* owner, engine::Event<>& event, const char* name) {
  auto listener = std::make_unique<engine::OperationInfo>();
  listener->name = name;
  // The name is kept as a bare pointer, here and in each entry, so it must outlive the report; the
  // constructor passes string literals.
  listener->call = [this, name](engine::Object*, const engine::AuthoredArg&) { record(name); };
  event.authored.insert(event.authored.begin(),
                        engine::AuthoredCall{engine::Ref<engine::Object>(anchor_.get()), listener.get(), {}});
  // Moving the unique_ptr doesn't move the OperationInfo, so the address already stored in the
  // event stays valid.
  watches_.push_back({engine::Ref<engine::Object>(owner), &event, std::move(listener)});
}

void RunReport::record(const char* name) {
  ++counts_[name];
  // With keeping on from the start, 100003 events leave 100000 entries and a dropped count of 3,
  // while counts_ includes them all.
  if (keep_ && entries_.size() < kMaxKeptEvents) {
    CoreController* core = core_.get();
    entries_.push_back({scene_.clock().frameCount, scene_.clock().time, name, core ? core->CurrentLevelIdx() : 0,
                        core ? core->CurrentSectionIndex() : 0,
                        core && core->scoreController ? core->scoreController->Score() : 0});
  } else if (keep_) {
    ++dropped_;
  }
  // Called last, so a listener that asks for count() sees this event included, and an event it
  // raises is entered after this one.
  if (listener_) listener_(name);
}

int RunReport::count(const std::string& event) const {
  const auto it = counts_.find(event);
  // Looking up with find keeps names that never occurred out of counts().
  return it == counts_.end() ? 0 : it->second;
}

nlohmann::ordered_json RunReport::toJson() const {
  nlohmann::ordered_json report;
  report["frames"] = scene_.clock().frameCount;
  report["gameTime"] = scene_.clock().time;
  if (seed_) report["seed"] = *seed_;
  nlohmann::ordered_json events = nlohmann::ordered_json::array();
  for (const Entry& entry : entries_)
    events.push_back({{"frame", entry.frame},
                      {"time", entry.time},
                      {"event", entry.event},
                      {"level", entry.level},
                      {"section", entry.section},
                      {"score", entry.score}});
  report["events"] = std::move(events);
  if (dropped_ > 0) report["eventsDropped"] = dropped_;
  nlohmann::ordered_json final = nlohmann::ordered_json::object();
  // Without an application controller "final" stays an empty object, which readers must allow for.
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
