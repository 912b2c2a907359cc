// The shipped scene with the shipped service settings, played through scripted touches on
// the real screens and on the simulated adverts: a revive bought with a rewarded advert
// watched to the end (and not with a skipped one), interstitials between games within the
// frequency rule, the privacy page from the settings, and the progression events the whole
// walk leaves in analytics.jsonl.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/system/application.h"
#include "engine/system/file_io.h"
#include "engine/ui/button.h"
#include "sdk/ads/ads_stand_in.h"
#include "sdk/ads/ads_stand_in_overlay.h"
#include "sdk/analytics/analytics_stand_in.h"
#include "services/adapter/vorn_pellix_adapter.h"
#include "services/adapter/vorn_pellix_def.h"
#include "tests/game/ui/ui_screens_fixture.h"

namespace {

class ServicesScenarioTest : public UIScreensTest {
 protected:
  ServicesScenarioTest() { contentAds = true; }

  const VORN::VornPellix::VornPellixDef& pellix() {
    return *library.loadAs<VORN::VornPellix::VornPellixDef>("defs/pellix.json");
  }
  engine::AdsStandInOverlay& overlay() const {
    auto* found = scene->findObjectOfType<engine::AdsStandInOverlay>();
    if (!found) throw std::runtime_error("no advert overlay in the scene");
    return *found;
  }
  bool advertShown() const { return overlay().video->activeInHierarchy(); }
  bool closeShown() const { return overlay().closeButton->gameObject().activeInHierarchy(); }
  bool skipShown() const { return overlay().skipButton->gameObject().activeInHierarchy(); }

  // The advert runs its countdown on real time, offering skip and not close, then close.
  void watchToTheEnd() {
    step();  // the overlay mirrors the stand-in from the next frame on
    ASSERT_TRUE(advertShown());
    EXPECT_TRUE(skipShown());
    EXPECT_FALSE(closeShown());
    const float duration = engine::adsStandIn().settings().videoDuration;
    stepFor(duration - 0.5);
    EXPECT_FALSE(closeShown()) << "the countdown is still running";
    ASSERT_TRUE(stepUntil([&] { return closeShown(); }, 1));
    EXPECT_FALSE(skipShown());
    tap(overlay().closeButton->gameObject());
    EXPECT_FALSE(engine::adsStandIn().showing());
  }

  // Leaves the game-over screen by retry (declining a revive offer first), which plays the
  // level again; true when an interstitial came first. The interstitial is watched to the end.
  bool retry() {
    if (gameOver->respawnCont->activeSelf()) tap("Screens/GameOver/Respawn/NoThanks");
    tap("Screens/GameOver/Retry/RetryButton");
    const bool interstitial = engine::adsStandIn().showing();
    if (interstitial) watchToTheEnd();
    EXPECT_TRUE(stepUntil([&] { return open(coreGame) && inState(core->GS_STARTED); }, 3));
    return interstitial;
  }

  void loseAgain() {
    loseLevel();
    ASSERT_TRUE(open(gameOver));
  }

  // The game time since the last advert ended stays below the delay rule.
  void expectWithinDelay(double lastAdvertAt) {
    ASSERT_LT(engine::Time::time(), lastAdvertAt + pellix().minDelayBetweenAds)
        << "the walk took too long to tell the count rule from the delay rule";
  }
};

struct Event {
  std::string status, progression;
  bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e) { return out << e.status << " " << e.progression; }

// The progression events of the data folder's analytics.jsonl, one JSON object per line,
// each carrying the build version.
std::vector<Event> loggedEvents(const std::filesystem::path& dataDir) {
  std::vector<Event> out;
  std::istringstream lines(engine::readFile(dataDir / "analytics.jsonl").value_or(""));
  for (std::string line; std::getline(lines, line);) {
    const engine::Json event = engine::Json::parse(line);
    EXPECT_TRUE(event.contains("build")) << line;
    out.push_back({event.at("status"), event.at("progression")});
  }
  return out;
}

// The three events of a game start and of a game end on level 1.
void expectGame(std::vector<Event>& events, const std::string& status) {
  for (const char* name : {"level_1", "game", status == "start" ? "level_1" : "level_level_1"})
    events.push_back({status, name});
}

TEST_F(ServicesScenarioTest, ARewardedAdvertWatchedToTheEndRevivesAndASkippedOneDoesNot) {
  load();
  launchAndStart();
  loseLevel();
  ASSERT_TRUE(gameOver->respawnCont->activeSelf()) << "the rewarded advert has filled";
  tap("Screens/GameOver/Respawn/Revive");
  watchToTheEnd();
  const double advertEnded = engine::Time::time();
  ASSERT_TRUE(stepUntil([&] { return inState(core->GS_STARTED); }, 2)) << "revived";
  EXPECT_TRUE(open(coreGame));
  EXPECT_TRUE(core->ReviveDone);

  loseLevel();
  ASSERT_TRUE(gameOver->retryCont->activeSelf()) << "one revive per level";
  expectWithinDelay(advertEnded);
  EXPECT_FALSE(retry()) << "one game since the rewarded advert";

  loseAgain();
  ASSERT_TRUE(gameOver->respawnCont->activeSelf()) << "a new game offers a revive again";
  tap("Screens/GameOver/Respawn/Revive");
  step();
  ASSERT_TRUE(advertShown());
  tap(overlay().skipButton->gameObject());
  EXPECT_FALSE(engine::adsStandIn().showing());
  stepFor(1);
  EXPECT_TRUE(inState(core->GS_GAME_OVER)) << "a skipped advert does not revive";
  EXPECT_FALSE(core->ReviveDone);
  EXPECT_TRUE(open(gameOver));
  expectWithinDelay(advertEnded);
  EXPECT_FALSE(retry()) << "a skipped rewarded advert leaves the frequency state alone: two games";

  std::vector<Event> expected;
  for (int game = 0; game < 3; ++game) expectGame(expected, "start"), expectGame(expected, "fail");
  expectGame(expected, "start");
  EXPECT_EQ(loggedEvents(data.path()), expected)
      << "start, fail, revived start, fail, retry: start, fail, retry: start";
  EXPECT_EQ(problems(), "");
}

TEST_F(ServicesScenarioTest, InterstitialsBetweenGamesComeAfterEnoughGamesOrEnoughTime) {
  load();
  const int games = pellix().maxNoAdsGames;
  ASSERT_GT(games, 1) << "the walk needs a game that refuses the interstitial";
  launchAndStart();
  loseLevel();
  for (int game = 1; game < games; ++game) {
    expectWithinDelay(0);
    EXPECT_FALSE(retry()) << "after game " << game;
    loseAgain();
  }
  expectWithinDelay(0);
  EXPECT_TRUE(retry()) << "the interstitial after " << games << " games";

  // A whole delay spent on the game-over screen allows the next one after a single game.
  loseAgain();
  stepFor(pellix().minDelayBetweenAds);
  EXPECT_TRUE(retry());
  EXPECT_EQ(problems(), "");
}

TEST_F(ServicesScenarioTest, ThePrivacyButtonOpensTheConfiguredPage) {
  load();
  std::vector<std::string> opened;
  engine::Application::setUrlHandler([&](const std::string& url) { opened.push_back(url); });
  step(2);
  tap("Screens/MainMenu/SettingsButton");
  tap("Screens/MainMenu/Settings/Panel/Privacy");
  engine::Application::setUrlHandler({});
  const auto* adapter = scene->findObjectOfType<VORN::VornPellix::VornPellixAdapter>();
  ASSERT_TRUE(adapter);
  EXPECT_FALSE(adapter->privacyPolicyUrl.empty());
  EXPECT_EQ(opened, std::vector<std::string>{adapter->privacyPolicyUrl});
}

}  // namespace
