// Game analytics over the real core loop: the progression events of a level lost,
// revived and won, with the one-based level number and the score, through the facade.
#include "game/analytics/analytics_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/system/application.h"
#include "game/analytics/vorn_tellur_att_listener.h"
#include "game/combat/fps_hold_inputs_handler.h"
#include "game/combat/player.h"
#include "game/core/app_controller.h"
#include "game/core/arena.h"
#include "sdk/analytics/analytics_stand_in.h"
#include "services/facade/meta_pellix.h"
#include "tests/game/core/core_loop_fixture.h"

namespace {

using engine::AnalyticsEvent;
using engine::ProgressionStatus;
using Events = std::vector<AnalyticsEvent>;

class AnalyticsControllerTest : public CoreLoopTest {
 protected:
  // Points the application's data directory at a temporary one and writes major 1 and minor 4,
  // which the first test expects back as build version "1.4".
  AnalyticsControllerTest() {
    engine::ApplicationConfig config;
    config.dataDir = data.path();
    engine::Application::configure(config);
    engine::analyticsStandIn().reset();
    dir.write("resources/Version.json", R"({"type": "VersionData", "VersionMajor": 1, "VersionMinor": 4})");
  }
  ~AnalyticsControllerTest() override { engine::analyticsStandIn().reset(); }

  // The object stays inactive while its components are added, so the controller already has its
  // app, and the app its core, when both wake together. The step then lets start-up finish before
  // a test looks at the result.
  AnalyticsController& addAnalytics() {
    engine::GameObject* object = create("App");
    object->setActive(false);
    auto* app = object->addComponent<AppController>();
    app->coreGame = core;
    auto* analytics = object->addComponent<AnalyticsController>();
    analytics->app = app;
    object->addComponent<Assets::VornModules::VornTellurATTListener>();
    object->setActive(true);
    step();
    return *analytics;
  }
  // Copies the events before the reset, so each call returns just what was reported since the
  // previous one.
  Events take() {
    Events events = engine::analyticsStandIn().events();
    engine::analyticsStandIn().reset();
    return events;
  }

  testing_support::TempDir data;
};

// Scores come only with an ending: starts carry none, the fail carries 0 and the completion 3.
// Reviving counts as a new attempt, so both starts are reported a second time.
TEST_F(AnalyticsControllerTest, ALevelLostRevivedAndWonReportsStartFailStartComplete) {
  create("Facade")->addComponent<VORN::MetaPellix>();
  AnalyticsController& analytics = addAnalytics();
  EXPECT_TRUE(engine::analyticsStandIn().isInitialized()) << "started at once off iPhone";
  EXPECT_EQ(engine::analyticsStandIn().buildVersion(), "1.4");
  // Drops whatever start-up recorded, so the list compared below begins with this level.
  take();

  core->debugForcedArena = library.loadAs<Arena>("arenas/centre.json");
  forceLevel({"onplayer"});
  core->Warmup(0);
  EXPECT_EQ(analytics.GetLevelTrackingIndex(), "1");
  core->Go();
  // The finger is put down once and never lifted in this test.
  core->CurrentPlayer()->inputsHandler->InputDown({10, 10, 0});
  ASSERT_TRUE(stepUntil([&] { return inState(core->GS_GAME_OVER); }, 300));
  core->Revive();
  ASSERT_TRUE(stepUntil([&] { return inState(core->GS_WON); }));
  ASSERT_EQ(score->Score(), 3);
  EXPECT_EQ(take(), (Events{{ProgressionStatus::Start, "game", std::nullopt},
                            {ProgressionStatus::Start, "level_1", std::nullopt},
                            {ProgressionStatus::Fail, "game", 0},
                            {ProgressionStatus::Fail, "level_level_1", 0},
                            {ProgressionStatus::Start, "game", std::nullopt},
                            {ProgressionStatus::Start, "level_1", std::nullopt},
                            {ProgressionStatus::Complete, "game", 3},
                            {ProgressionStatus::Complete, "level_level_1", 3}}));

  // Warmup takes a zero-based index, so 4 is reported as level_5.
  core->Warmup(4);
  core->Go();
  EXPECT_EQ(take(), (Events{{ProgressionStatus::Start, "game", std::nullopt},
                            {ProgressionStatus::Start, "level_5", std::nullopt}}));
}

// The same set-up as above minus the facade object, which shows that events travel through it.
// Start-up events are dropped first, so only Warmup and Go are judged.
TEST_F(AnalyticsControllerTest, WithoutAFacadeNothingIsReported) {
  addAnalytics();
  take();
  core->Warmup(0);
  core->Go();
  EXPECT_TRUE(take().empty());
}

}  // namespace
