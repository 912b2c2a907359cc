// The run report: events in the order they are raised, revives reported, and the event list
// kept only for a written report, up to its bound.
#include "app/run_report.h"

#include "game/core/app_controller.h"
#include "game/core/core_controller.h"
#include "tests/harness/harness.h"

namespace {

class RunReportTest : public testing_support::SceneTest {
 protected:
  RunReportTest() {
    core = create("Core")->addComponent<CoreController>();
    app = create("App")->addComponent<AppController>();
  }

  static std::vector<std::string> names(const RunReport& report) {
    std::vector<std::string> out;
    const auto json = report.toJson();
    for (const auto& e : json["events"]) out.push_back(e["event"]);
    return out;
  }

  CoreController* core = nullptr;
  AppController* app = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(RunReportTest, EventsAreRecordedInTheOrderTheyAreRaisedAndARevivalIsReportedAsRaised) {
  // As the application controller does: clearing the level is announced while the win is.
  core->onGameWon.subscribe([this] { app->onLevelCleared.invoke(); });
  auto report = std::make_unique<RunReport>(*scene);
  report->keepEvents(true);
  Names heard;
  report->setListener([&](const std::string& name) { heard.push_back(name); });

  core->onGameWon.invoke();
  core->onGameOver.invoke();
  core->onGameStarted.invoke();  // a revive starts play again and then announces itself
  core->onRevive.invoke();
  core->onGameOver.invoke();
  core->onWarmup.invoke();
  core->onGameStarted.invoke();  // after a warm-up: a new game
  const Names expected = {"onGameWon", "onLevelCleared", "onGameOver", "onGameStarted",
                          "onRevive",  "onGameOver",     "onWarmup",   "onGameStarted"};
  EXPECT_EQ(names(*report), expected);
  EXPECT_EQ(heard, expected) << "the input script's waits see the same";
  EXPECT_EQ(report->count("onRevive"), 1);

  report.reset();
  core->onGameWon.invoke();  // a report that is gone hears nothing
  EXPECT_EQ(heard.size(), expected.size());
}

TEST_F(RunReportTest, EventsAreKeptOnlyForAWrittenReportAndUpToTheBound) {
  RunReport unwritten(*scene);
  for (int i = 0; i < 3; ++i) core->onSectionChanged.invoke();
  EXPECT_EQ(unwritten.count("onSectionChanged"), 3) << "still counted for the summary";
  EXPECT_TRUE(unwritten.toJson()["events"].empty());

  RunReport written(*scene);
  written.keepEvents(true);
  for (std::size_t i = 0; i < RunReport::kMaxKeptEvents + 2; ++i) core->onSectionChanged.invoke();
  const auto json = written.toJson();
  EXPECT_EQ(json["events"].size(), RunReport::kMaxKeptEvents);
  EXPECT_EQ(json["eventsDropped"], 2);
  EXPECT_EQ(written.count("onSectionChanged"), static_cast<int>(RunReport::kMaxKeptEvents) + 2);
}

}  // namespace
