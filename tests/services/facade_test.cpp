// The facade and the adapter outside advertisements: progression events, cohorts kept in
// the stored preferences, privacy settings, the one registered instance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "tests/services/services_fixture.h"

namespace {

using engine::AnalyticsEvent;
using engine::ProgressionStatus;
using services_test::ServicesTest;
using Events = std::vector<AnalyticsEvent>;

using FacadeTest = ServicesTest;

// Every call sends its events in a fixed order: the level, the whole game, then the level once
// more. At the end of a game the third name gets the prefix "level_", so "level_3" becomes
// "level_level_3".
TEST_F(FacadeTest, AGameSendsThreeProgressionEventsAtEachEnd) {
  facade->OnGameStarted("level_3");
  EXPECT_EQ(engine::analyticsStandIn().events(), (Events{{ProgressionStatus::Start, "level_3", std::nullopt},
                                                         {ProgressionStatus::Start, "game", std::nullopt},
                                                         {ProgressionStatus::Start, "level_3", std::nullopt}}));
  // Empties the recorded events, so the next comparison sees those of one call only.
  engine::analyticsStandIn().reset();
  // The score loses its fraction towards zero: 57.9 becomes 57, and -2.5 below becomes -2 rather
  // than -3.
  facade->OnGameFinished(true, 57.9f, "level_3");
  EXPECT_EQ(engine::analyticsStandIn().events(), (Events{{ProgressionStatus::Complete, "level_3", 57},
                                                         {ProgressionStatus::Complete, "game", 57},
                                                         {ProgressionStatus::Complete, "level_level_3", 57}}));
  engine::analyticsStandIn().reset();
  facade->OnGameFinished(false, -2.5f, "level_4");
  EXPECT_EQ(engine::analyticsStandIn().events(), (Events{{ProgressionStatus::Fail, "level_4", -2},
                                                         {ProgressionStatus::Fail, "game", -2},
                                                         {ProgressionStatus::Fail, "level_level_4", -2}}));
  EXPECT_EQ(frequencies->currentNoAdsGames, 2) << "one step per finished game, won or lost";
}

// Converting a float outside the int range is undefined in C++, so the score has to be limited
// before the conversion.
TEST_F(FacadeTest, ScoresBeyondThe32BitRangeAreHeldAtItsEnds) {
  facade->OnGameFinished(true, 1e12f, "level_1");
  facade->OnGameFinished(true, -1e12f, "level_1");
  const auto& events = engine::analyticsStandIn().events();
  // Two calls with three events each: index 0 belongs to the large score and index 5 to the
  // negative one.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[0].score, 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int.
  EXPECT_EQ(events[5].score, -2147483647 - 1);
}

TEST_F(FacadeTest, TheCohortIsDrawnOnceStoredAndReadBackOnTheNextRun) {
  // The cohort file lists only "B"; "Control" is added in front of it.
  EXPECT_EQ(facade->GetAbTests(), (std::vector<std::string>{"Control", "B"}));
  // The draw is random, so the test accepts either cohort and from here on compares with the one
  // it got.
  const std::string cohort = facade->GetPlayerCohort();
  ASSERT_TRUE(cohort == "Control" || cohort == "B") << cohort;
  auto& prefs = engine::Application::preferences();
  EXPECT_EQ(prefs.getString("VornPellixAdapter_Current_Cohort"), cohort);

  // The next run: a new scene over the same preferences file.
  scene.reset();
  scene = std::make_unique<engine::Scene>();
  engine::ApplicationConfig config;
  // The same data folder as before, which is where the second run finds the stored cohort.
  config.dataDir = data.path();
  engine::Application::configure(config);
  // Also renews the fixture's pointers, which until now referred to objects of the destroyed
  // scene.
  load();
  // Drops the first run's messages; its "Draw cohort result" line would otherwise break the count
  // below.
  logs.clear();
  EXPECT_EQ(facade->GetPlayerCohort(), cohort);
  EXPECT_TRUE(logs.contains(engine::LogLevel::Info, "Saved cohort was : " + cohort));
  EXPECT_EQ(logs.countContaining("Draw cohort result"), 0);

  // A cohort set by hand is written to the preferences at once.
  facade->SetPlayerCohort("Control");
  EXPECT_EQ(engine::Application::preferences().getString("VornPellixAdapter_Current_Cohort"), "Control");
}

TEST_F(FacadeTest, PrivacyIsAlwaysApplicableAndOpensTheConfiguredPage) {
  std::vector<std::string> opened;
  engine::Application::setUrlHandler([&](const std::string& url) { opened.push_back(url); });
  int answers = 0;
  // The sum is 1 only for exactly one answer of true: a false adds 100, and two answers of true
  // give 2.
  facade->RequestGdprApplicability([&](bool applicable) { answers += applicable ? 1 : 100; });
  EXPECT_EQ(answers, 1) << "answered true on the caller's stack";
  facade->ShowGDPRSettings();
  // The handler holds a reference to the local list, so it has to be removed before the test
  // returns.
  engine::Application::setUrlHandler(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy"});
}

TEST_F(FacadeTest, TheFirstFacadeStaysTheInstance) {
  EXPECT_EQ(VORN::MetaPellix::Instance().get(), facade);
  // A second facade is not refused, only warned about, and it does not take over the instance.
  create("Second")->addComponent<VORN::MetaPellix>();
  EXPECT_TRUE(logs.contains(engine::LogLevel::Warning, "There is more than one instance of type VORN.MetaPellix"));
  EXPECT_EQ(VORN::MetaPellix::Instance().get(), facade);

  // Called on the class, without an object; the line comes out under the adapter's name.
  VORN::MetaPellix::LogError("broken");
  EXPECT_TRUE(logs.contains(engine::LogLevel::Error, "VORN.VornPellix.VornPellixAdapter : broken"));
}

}  // namespace
