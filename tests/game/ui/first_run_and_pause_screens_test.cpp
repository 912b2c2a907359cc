// The hint and the pause on the shipped screens: the first level shows the hand hint until
// the player has fired and turned, and the HUD's pause button opens the overlay whose
// buttons resume or leave for the main menu.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/math/conventions.h"
#include "game/combat/player.h"
#include "game/combat/weapon.h"
#include "game/core/score_controller.h"
#include "sdk/analytics/analytics_stand_in.h"
#include "services/ads/vorn_ads_frequencies_manager.h"
#include "tests/game/ui/ui_screens_fixture.h"

namespace {

TEST_F(UIScreensTest, TheFirstLevelShowsTheHintUntilThePlayerHasFiredAndTurned) {
  load();
  step(2);
  EXPECT_FALSE(ui("FirstRunHint/Hint").activeSelf()) << "not in the menu";
  launchAndStart();
  step(2);
  ASSERT_TRUE(ui("FirstRunHint/Hint").activeSelf());
  EXPECT_EQ(shown("FirstRunHint/Hint/Text"), "Hold to fire, drag to aim");
  Player* player = core->CurrentPlayer();
  ASSERT_NE(player, nullptr);

  touchDown({270, 300});  // held still: fired, not turned
  stepFor(0.5);
  EXPECT_TRUE(ui("FirstRunHint/Hint").activeSelf());
  touchMove({450, 300});
  stepFor(0.5);
  touchUp({450, 300});
  step(2);
  EXPECT_FALSE(ui("FirstRunHint/Hint").activeSelf());
}

TEST_F(UIScreensTest, ThePauseButtonOpensTheOverlayWhoseButtonsResumeOrLeave) {
  load();
  launchAndStart();
  ASSERT_TRUE(ui("Pause/PauseButton").activeSelf());
  tap("Pause/PauseButton");
  ASSERT_TRUE(ui("Pause/Overlay").activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  const double time = scene->clock().time;
  stepFor(1);
  EXPECT_EQ(scene->clock().time, time);
  EXPECT_EQ(shown("Pause/Overlay/Title"), "Paused");

  tap("Pause/Overlay/ResumeButton");
  EXPECT_FALSE(ui("Pause/Overlay").activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_TRUE(inState(core->GS_STARTED));

  tap("Pause/PauseButton");
  tap("Pause/Overlay/MainMenuButton");
  EXPECT_TRUE(open(mainMenu));
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(ui("Pause/PauseButton").activeSelf());
  EXPECT_EQ(problems(), "");
}

// Leaving for the menu ends the game as a loss would: the best score is kept, the finished
// games counted for the interstitial rule, and the fail events sent.
TEST_F(UIScreensTest, LeavingThroughThePauseOverlayCountsAsAnEndedGame) {
  load();
  launchAndStart();
  const auto* frequencies = scene->findObjectOfType<VORN::VornPellix::Ads::VornAdsFrequenciesManager>(true);
  ASSERT_NE(frequencies, nullptr);
  const int finishedGames = frequencies->currentNoAdsGames;
  core->scoreController->IncScore(16, nullptr, ScoreController::ScoreType::DEFAULT_SCORE);
  engine::analyticsStandIn().reset();

  tap("Pause/PauseButton");
  tap("Pause/Overlay/MainMenuButton");
  EXPECT_TRUE(open(mainMenu));
  EXPECT_EQ(app->GetBestScore(), 16);
  EXPECT_EQ(frequencies->currentNoAdsGames, finishedGames + 1);
  using engine::ProgressionStatus;
  EXPECT_EQ(engine::analyticsStandIn().events(),
            (std::vector<engine::AnalyticsEvent>{{ProgressionStatus::Fail, "level_1", 16},
                                                 {ProgressionStatus::Fail, "game", 16},
                                                 {ProgressionStatus::Fail, "level_level_1", 16}}));
  EXPECT_EQ(problems(), "");
}

}  // namespace
