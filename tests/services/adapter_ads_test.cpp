// Advertisements through the facade: every path answers the game exactly once, and only
// what the frequency rules call an advertisement seen resets them.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/time.h"
#include "tests/services/services_fixture.h"

namespace {

using engine::AdsForcedResult;
using services_test::ServicesTest;

class AdapterAdsTest : public ServicesTest {
 protected:
  // The frequency state as a game would leave it: games finished, the last advertisement
  // `ago` seconds back.
  void setFrequencies(int games, float ago) {
    frequencies->currentNoAdsGames = games;
    // Despite its name the field holds the moment of the last advertisement, not a duration: at 40
    // s, an `ago` of 10 stores 30.
    frequencies->timeSinceLastAd = engine::Time::time() - ago;
  }
  bool frequenciesReset() const {
    // The exact comparison of times holds only while no frame has run since the reset, so call
    // this before stepping again.
    return frequencies->currentNoAdsGames == 0 && frequencies->timeSinceLastAd == engine::Time::time();
  }
};

// Both limits are inclusive and either one is enough. With the fixture's 2 games and 30 s, 2 games
// after 10 s pass on games, 0 games after 30 s pass on time, and 1 game after 29.5 s fails both.
TEST_F(AdapterAdsTest, FrequencyRuleAllowsAfterEnoughGamesOrEnoughTime) {
  // Runs the clock far enough that an advertisement 30 s back still lies within the time already
  // run.
  seconds(40);
  const struct {
    int games;
    float ago;
    bool allowed;
  } cases[] = {{1, 10, false}, {2, 10, true}, {0, 30, true}, {1, 29.5f, false}, {5, 0, true}};
  for (const auto& c : cases) {
    setFrequencies(c.games, c.ago);
    EXPECT_EQ(frequencies->CanShowInterstitial(), c.allowed) << c.games << " games, " << c.ago << " s";
  }
}

// Asks for an advertisement and counts the game's answers.
struct Request {
  int calls = 0;
  // The interstitial callback carries no result, so this stays false for interstitials, and the
  // table below expects false there.
  bool watched = false;
  bool seenWhenTold = false;
};

// Runs both kinds of advertisement through the four forced endings. A rewarded video resets the
// rules only when finished, while an interstitial that was started resets them whatever its
// ending.
TEST_F(AdapterAdsTest, EveryShownAdvertisementAnswersTheGameExactlyOnce) {
  const struct {
    std::string name;
    bool rewarded;
    AdsForcedResult forced;
    bool watched;  // rewarded only: what the game is told
    bool seen;     // the frequency state is reset
  } cases[] = {
      {"rewarded finished", true, AdsForcedResult::Finished, true, true},
      {"rewarded skipped", true, AdsForcedResult::Skipped, false, false},
      {"rewarded failed", true, AdsForcedResult::Failed, false, false},
      {"rewarded error", true, AdsForcedResult::Error, false, false},
      {"interstitial finished", false, AdsForcedResult::Finished, false, true},
      {"interstitial skipped", false, AdsForcedResult::Skipped, false, true},
      {"interstitial failed", false, AdsForcedResult::Failed, false, true},
      {"interstitial error", false, AdsForcedResult::Error, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    force(c.forced);
    seconds(1);            // every placement has filled (again)
    // Five seconds is short of the 30 s limit, so the two games alone permit the interstitial. The
    // count is also non-zero, which makes a reset visible.
    setFrequencies(2, 5);  // enough games for an interstitial
    Request r;
    if (c.rewarded)
      facade->ShowRewardedVideo(
          [&](bool watched) {
            ++r.calls;
            r.watched = watched;
          },
          "revive");
    else
      facade->ShowInterstitial([&] {
        ++r.calls;
        r.seenWhenTold = frequencies->currentNoAdsGames == 0;
      });
    // Proves that the advertisement really started, so the answer counted below comes from its
    // ending and not from an immediate refusal.
    ASSERT_TRUE(engine::adsStandIn().showing());
    // The video lasts 1 s, so 1.5 s covers its whole run.
    seconds(1.5);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.watched, c.watched);
    EXPECT_EQ(frequencies->currentNoAdsGames == 0, c.seen);
    EXPECT_FALSE(r.seenWhenTold) << "the game is told first, then the advertisement counts as seen";
    // The callbacks hold references to `r`, which ends with this pass; a second answer would have
    // to show up here, while it still exists.
    seconds(3);
    EXPECT_EQ(r.calls, 1) << "no late second answer";
  }
}

TEST_F(AdapterAdsTest, WhatIsNotReadyFailsAtOnceAndAFailedInterstitialCountsAsSeen) {
  engine::AdsStandInSettings settings = engine::adsStandIn().settings();
  // With nothing ever filling, both requests below take the not-ready path. This is set before the
  // first frame, so no placement can fill beforehand.
  settings.fillRate = 0;
  engine::adsStandIn().configure(settings);
  seconds(1);
  EXPECT_FALSE(facade->IsRewardedVideoAvailable());
  setFrequencies(2, 5);
  Request rewarded;
  facade->ShowRewardedVideo(
      [&](bool watched) {
        ++rewarded.calls;
        rewarded.watched = watched;
      },
      "revive");
  // No frame runs between the request and this check, so the answer came from inside the call.
  EXPECT_EQ(rewarded.calls, 1);
  EXPECT_FALSE(rewarded.watched);
  // A failed rewarded video leaves the two games standing, which the interstitial below then needs
  // to get past the frequency rule.
  EXPECT_EQ(frequencies->currentNoAdsGames, 2);
  EXPECT_TRUE(logs.contains(engine::LogLevel::Info, "Rewarded ad provider not ready"));

  Request interstitial;
  facade->ShowInterstitial([&] { ++interstitial.calls; });
  EXPECT_EQ(interstitial.calls, 1);
  // The interstitial was permitted but could not be shown, and the rules restart all the same.
  EXPECT_TRUE(frequenciesReset());
  EXPECT_TRUE(logs.contains(engine::LogLevel::Info, "Interstitial ad provider not ready"));
  seconds(2);
  EXPECT_EQ(rewarded.calls + interstitial.calls, 2);
}

TEST_F(AdapterAdsTest, ARefusedInterstitialCompletesAtOnceAndLeavesTheRulesAlone) {
  // Gives the placements time to fill, so the refusal below comes from the frequency rule and not
  // from a missing advertisement.
  seconds(5);
  // 1 game of 2 and 2 s of 30: both limits are missed.
  setFrequencies(1, 2);
  int calls = 0;
  facade->ShowInterstitial([&] { ++calls; });
  EXPECT_EQ(calls, 1) << "on the caller's stack";
  EXPECT_FALSE(engine::adsStandIn().showing());
  EXPECT_EQ(frequencies->currentNoAdsGames, 1);
  EXPECT_FLOAT_EQ(frequencies->timeSinceLastAd, engine::Time::time() - 2);
}

TEST_F(AdapterAdsTest, AFinishedRewardedVideoResetsTheRulesAndASkippedOneDoesNot) {
  seconds(1);
  // These values would refuse an interstitial, yet the rewarded video is shown: it does not depend
  // on the frequency rule.
  setFrequencies(1, 3);
  // Starts as the opposite of the expected answer, so an unanswered request fails the check.
  bool watched = true;
  facade->ShowRewardedVideo([&](bool w) { watched = w; }, "revive");
  ASSERT_TRUE(engine::adsStandIn().skip());
  EXPECT_FALSE(watched);
  EXPECT_EQ(frequencies->currentNoAdsGames, 1);

  // Lets the placement fill again after the skipped video.
  seconds(1);
  facade->ShowRewardedVideo([&](bool w) { watched = w; }, "revive");
  // Passes the 1 s duration before closing, because no result is forced here and the test ends the
  // video itself.
  seconds(1.1);
  ASSERT_TRUE(engine::adsStandIn().close());
  EXPECT_TRUE(watched);
  EXPECT_TRUE(frequenciesReset());
}

class NoMinimumGamesTest : public ServicesTest {
 protected:
  // Zero games is the limit under test; the 1000 s delay keeps the time rule from granting
  // anything in this short run.
  NoMinimumGamesTest() : ServicesTest("game-1", 0, 1000) {}
};

TEST_F(NoMinimumGamesTest, MaxNoAdsGamesZeroAllowsEveryInterstitial) {
  force(AdsForcedResult::Skipped);
  seconds(1);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(frequencies->CanShowInterstitial());
    int calls = 0;
    facade->ShowInterstitial([&] { ++calls; });
    EXPECT_TRUE(engine::adsStandIn().showing()) << "shown right after the last one";
    // One frame is enough for a forced skip to answer, unlike a video that plays its full second.
    seconds(0.1);
    EXPECT_EQ(calls, 1);
    // Leaves time for the 0.1 s refill before the next pass asks again.
    seconds(0.2);
  }
}

TEST_F(AdapterAdsTest, WithoutAProviderAdvertisementsFailAndTheGameIsStillAnswered) {
  ads->provider = nullptr;
  bool watched = true;
  facade->ShowRewardedVideo([&](bool w) { watched = w; }, "revive");
  EXPECT_FALSE(watched);
  EXPECT_FALSE(facade->IsRewardedVideoAvailable());
  facade->ShowBanner();
  // One line each for the rewarded request, the availability query and the banner.
  EXPECT_EQ(logs.count(engine::LogLevel::Error, "No video provider defined"), 3);
}

}  // namespace
