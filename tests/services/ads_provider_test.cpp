// The ad network provider over the SDK stand-in: initialisation, the banner's waiting
// sequences, show results, and the unconfigured provider.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/services/services_fixture.h"

namespace {

using engine::AdsForcedResult;
using services_test::ServicesTest;
using VORN::VornPellix::Ads::AdResult;
using Lines = std::vector<std::string>;

using AdsProviderTest = ServicesTest;

// Checks the order in which the waiting sequences get through: SDK initialisation, then the banner
// load, then the pending show requests. takeLogs() empties the log, so each expectation covers
// just the messages since the previous one.
TEST_F(AdsProviderTest, EveryWaitingBannerSequenceShowsTheBannerOnceReadyAndLoaded) {
  // Both sequences were started by the fixture's load(), before any frame has run.
  EXPECT_EQ(takeLogs(), (Lines{"Waiting for initialize ads game-1", "Waiting for load banner banner"}));
  facade->ShowBanner();
  facade->ShowBanner();
  // Two requests start two separate sequences; they are not merged, so "Banner ready" appears
  // twice further down.
  EXPECT_EQ(takeLogs(), (Lines{"Waiting for show banner banner", "Waiting for show banner banner"}));
  // Long enough for the 0.1 s initialisation, but not yet for the banner load that starts after
  // it.
  seconds(0.2);
  EXPECT_EQ(takeLogs(), Lines{"VornPellix : Ondra Ads initialization complete."});
  EXPECT_FALSE(engine::adsStandIn().bannerVisible()) << "the banner is not loaded before the SDK is initialised";
  seconds(1);
  EXPECT_EQ(takeLogs(),
            (Lines{"VornPellix : Banner Loaded", "VornPellix : Banner ready", "VornPellix : Banner ready"}));
  EXPECT_TRUE(provider->bannerIsLoaded);
  EXPECT_TRUE(engine::adsStandIn().bannerVisible());
  EXPECT_EQ(engine::adsStandIn().bannerPosition(), engine::BannerPosition::BottomCenter);

  // With the banner already loaded, a new request still goes through the waiting step but gets out
  // of it within one frame.
  facade->ShowBanner();
  seconds(0.1);
  EXPECT_EQ(takeLogs(), (Lines{"Waiting for show banner banner", "VornPellix : Banner ready"}));
  facade->HideBanner();
  EXPECT_FALSE(engine::adsStandIn().bannerVisible());
}

TEST_F(AdsProviderTest, PlacementsComeFromTheAndroidConfiguration) {
  // The fixture's JSON gives only a game id for Android, so these three names are the
  // configuration's defaults.
  EXPECT_EQ(provider->simplePlacementId, "video");
  EXPECT_EQ(provider->rewardedPlacementId, "rewardedVideo");
  EXPECT_EQ(provider->bannerPlacementId, "banner");
  EXPECT_EQ(engine::adsStandIn().gameId(), "game-1") << "never the other platform's id";
  EXPECT_TRUE(engine::adsStandIn().testMode());
}

// Goes straight to the ads controller, without the facade, to see the result before it is reduced
// to watched or not.
TEST_F(AdsProviderTest, ShowResultsBecomeAdResults) {
  seconds(1);
  const struct {
    AdsForcedResult forced;
    AdResult result;
  } cases[] = {{AdsForcedResult::Finished, AdResult::Finished},
               {AdsForcedResult::Skipped, AdResult::Skipped},
               {AdsForcedResult::Failed, AdResult::Failed},
               {AdsForcedResult::Error, AdResult::Failed}};
  for (const auto& c : cases) {
    force(c.forced);
    // Collecting the results in a list makes a missing or repeated answer fail, not just a wrong
    // one.
    std::vector<AdResult> results;
    ads->ShowRewardedAd([&](AdResult r) { results.push_back(r); });
    seconds(1.5);
    EXPECT_EQ(results, std::vector<AdResult>{c.result});
  }
  EXPECT_TRUE(logs.contains(engine::LogLevel::Info, "Ondra Ads Error : Simulated show error"));
}

TEST_F(AdsProviderTest, AFailedInitialisationIsLoggedAndNothingBecomesReady) {
  scene.reset();
  scene = std::make_unique<engine::Scene>();
  // The variable must be set before reset() and load(). It is removed again right after them, so
  // later tests in the same process do not inherit the failure.
  setenv("SA_ADS_INIT_FAILURE", "no network", 1);
  engine::adsStandIn().reset();
  load();
  unsetenv("SA_ADS_INIT_FAILURE");
  seconds(2);
  EXPECT_TRUE(logs.contains(engine::LogLevel::Info, "Ondra Ads initialization failed : INTERNAL_ERROR - no network"));
  EXPECT_FALSE(provider->ondraAdsIsInitialized);
  EXPECT_FALSE(provider->bannerIsLoaded);
  EXPECT_FALSE(ads->VideoAdReady());
}

// Here initialisation succeeds and only the banner load fails.
TEST_F(AdsProviderTest, ABannerLoadErrorIsLoggedAndTheBannerNeverShows) {
  scene.reset();
  scene = std::make_unique<engine::Scene>();
  setenv("SA_ADS_BANNER_FAILURE", "no fill", 1);
  engine::adsStandIn().reset();
  load();
  unsetenv("SA_ADS_BANNER_FAILURE");
  // This request waits for a banner that never loads, so even after 3 s it has neither shown
  // anything nor logged "Banner ready".
  facade->ShowBanner();
  seconds(3);
  EXPECT_TRUE(logs.contains(engine::LogLevel::Info, "VornPellix : Banner Error: no fill"));
  EXPECT_EQ(logs.count(engine::LogLevel::Info, "VornPellix : Banner ready"), 0);
  EXPECT_FALSE(engine::adsStandIn().bannerVisible());
}

class UnconfiguredProviderTest : public ServicesTest {
 protected:
  // Only the game id differs from the fixture's defaults; the frequency limits are the same 2
  // games and 30 s.
  UnconfiguredProviderTest() : ServicesTest("", 2, 30) {}
};

// Without a game id neither initialisation nor a banner load is started, but the facade can still
// be called and a rewarded request is still answered.
TEST_F(UnconfiguredProviderTest, AnEmptyGameIdInitialisesNothing) {
  facade->ShowBanner();
  seconds(2);
  EXPECT_EQ(logs.countContaining("Waiting for initialize ads"), 0);
  EXPECT_EQ(logs.countContaining("Waiting for load banner"), 0);
  // The message ends where the placement id would follow, as the ids stay empty too.
  EXPECT_TRUE(logs.contains(engine::LogLevel::Info, "Waiting for show banner "));
  EXPECT_EQ(provider->simplePlacementId, "");
  EXPECT_FALSE(engine::adsStandIn().isInitialized());
  EXPECT_FALSE(facade->IsRewardedVideoAvailable());
  bool watched = true;
  facade->ShowRewardedVideo([&](bool w) { watched = w; }, "revive");
  EXPECT_FALSE(watched);
}

}  // namespace
