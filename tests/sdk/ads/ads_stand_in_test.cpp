// The advertising SDK stand-in: initialisation and fill on real time, the simulated video
// advert with its controls, forced results, and the banner strip.
#include "sdk/ads/ads_stand_in.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "sdk/ads/ads_stand_in_overlay.h"
#include "tests/harness/harness.h"

namespace {

using engine::AdShowResult;
using engine::adsStandIn;

// Writes each callback of both listener interfaces as one line, in call order, so a test can
// compare whole sequences. take() also empties the log, so the next check sees only what came
// after it.
struct Recorder : engine::AdsInitializationListener, engine::AdsShowListener {
  void onInitializationComplete() override { log.push_back("complete"); }
  void onInitializationFailed(engine::AdsInitializationError error, const std::string& message) override {
    log.push_back(std::string("failed ") + engine::adsInitializationErrorName(error) + " " + message);
  }
  void onAdsReady(const std::string& placementId) override { log.push_back("ready " + placementId); }
  void onAdsError(const std::string& message) override { log.push_back("error " + message); }
  void onAdsStart(const std::string& placementId) override { log.push_back("start " + placementId); }
  void onAdsFinish(const std::string& placementId, AdShowResult result) override {
    // Picked by the numeric value of the result, so the order here has to follow AdShowResult.
    static const char* names[] = {"Finished", "Skipped", "Failed"};
    log.push_back("finish " + placementId + " " + names[static_cast<int>(result)]);
  }
  std::vector<std::string> take() { return std::exchange(log, {}); }
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

class AdsStandInTest : public testing_support::SceneTest {
 protected:
  AdsStandInTest() {
    // The banner test relies on this width: its centre is at 540.
    scene->input().setScreenSize(1080, 1920);
    settings.initializeDelay = 0.5f;
    settings.loadDelay = 1.0f;
    settings.bannerLoadDelay = 0.5f;
    settings.videoDuration = 5.0f;
    settings.placements = {"video", "banner"};
  }
  ~AdsStandInTest() override { adsStandIn().reset(); }

  // Initialises with the settings and lets every placement fill.
  void initialize(bool waitForFill = true) {
    // Starting from a reset lets one test initialise several times with different settings.
    adsStandIn().reset(settings);
    adsStandIn().addListener(recorder);
    adsStandIn().initialize("game-1", true, false, recorder.get());
    // Initialisation takes 0.5 s and loading another 1.0 s, so everything has filled by 1.5 s; the
    // extra 0.1 s is one frame of margin.
    if (waitForFill) realSeconds(1.6);
  }
  // Frames of 0.1 s real time while the game clock stands still.
  void realSeconds(double seconds) {
    // The small tolerance absorbs rounding in the sum. Ten additions of 0.1 give slightly less
    // than 1.0, so without it realSeconds(1.0) would run an eleventh frame.
    for (double t = 0; t < seconds - 1e-9; t += 0.1) stepReal(0.0, 0.1);
  }
  engine::AdsStandInOverlay& overlay() { return *adsStandIn().overlay()->getComponent<engine::AdsStandInOverlay>(); }

  engine::AdsStandInSettings settings;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(AdsStandInTest, InitialisesThenFillsEveryPlacementOnRealTime) {
  initialize(false);
  EXPECT_FALSE(adsStandIn().isInitialized());
  // 0.4 s is short of the 0.5 s delay, and the next 0.2 s passes it.
  realSeconds(0.4);
  EXPECT_TRUE(recorder->take().empty());
  realSeconds(0.2);
  EXPECT_EQ(recorder->take(), Log{"complete"});
  EXPECT_FALSE(adsStandIn().isReady("video")) << "loading takes its own delay";
  realSeconds(1.0);
  // 1.6 s in total, past the 1.5 s that the slower placement needs. The banner is reported first
  // although the settings list the video first.
  EXPECT_EQ(recorder->take(), (Log{"ready banner", "ready video"}));
  EXPECT_TRUE(adsStandIn().isReady("video"));
  EXPECT_FALSE(adsStandIn().isReady("rewardedVideo")) << "not a configured placement";
}

TEST_F(AdsStandInTest, WithoutFillNothingIsEverReady) {
  // Initialisation still completes; only the ready reports stay away, even long after the load
  // delay.
  settings.fillRate = 0;
  initialize();
  realSeconds(5);
  EXPECT_FALSE(adsStandIn().isReady("video"));
  EXPECT_EQ(recorder->take(), Log{"complete"});
}

TEST_F(AdsStandInTest, InitialisationFailures) {
  settings.initializeFailure = "no network";
  initialize();
  EXPECT_EQ(recorder->take(), Log{"failed INTERNAL_ERROR no network"});
  EXPECT_FALSE(adsStandIn().isInitialized());

  adsStandIn().reset();
  adsStandIn().initialize("", false, false, recorder.get());
  realSeconds(1);
  EXPECT_EQ(recorder->take(), Log{"failed INVALID_ARGUMENT Game id is empty"});
}

TEST_F(AdsStandInTest, TheAdvertCountsDownOnRealTimeThenOffersClose) {
  initialize();
  recorder->take();
  adsStandIn().show("video");
  EXPECT_EQ(recorder->take(), Log{"start video"});
  EXPECT_FALSE(adsStandIn().isReady("video")) << "a shown placement loads again";
  // Just short of the 5 s video: skipping is on offer and close() is refused. The 0.2 s further
  // down crosses the end and swaps the two.
  realSeconds(4.9);
  EXPECT_TRUE(overlay().video->activeSelf());
  EXPECT_FALSE(overlay().closeButton->gameObject().activeSelf());
  EXPECT_TRUE(overlay().skipButton->gameObject().activeSelf());
  EXPECT_FALSE(adsStandIn().close());
  realSeconds(0.2);
  EXPECT_TRUE(overlay().closeButton->gameObject().activeSelf()) << "the game clock stood still all along";
  EXPECT_FALSE(overlay().skipButton->gameObject().activeSelf());
  EXPECT_FALSE(adsStandIn().skip());
  overlay().closeButton->press();
  EXPECT_EQ(recorder->take(), Log{"finish video Finished"});
  // The finish is reported during the press itself, but the overlay is checked only after a frame
  // has let it hide.
  step();
  EXPECT_FALSE(overlay().video->activeSelf());
  // No ready line came during the 5.1 s of showing, though a load takes 1 s: the placement starts
  // to refill only once the advert has ended.
  realSeconds(1.1);
  EXPECT_EQ(recorder->take(), Log{"ready video"});
}

TEST_F(AdsStandInTest, SkipIsOfferedOnlyWhenAllowed) {
  initialize();
  adsStandIn().show("video");
  realSeconds(1);
  overlay().skipButton->press();
  // Only the last line is compared, because the initialisation, ready and start lines were not
  // taken.
  EXPECT_EQ(recorder->take().back(), "finish video Skipped");

  settings.allowSkip = false;
  initialize();
  adsStandIn().show("video");
  realSeconds(1);
  EXPECT_FALSE(overlay().skipButton->gameObject().activeSelf());
  EXPECT_FALSE(adsStandIn().skip());
  // A refused skip leaves the advert running.
  EXPECT_TRUE(adsStandIn().showing());
}

TEST_F(AdsStandInTest, ForcedResultsAnswerWithoutThePlayer) {
  const struct {
    engine::AdsForcedResult forced;
    double after;
    std::string report;
  } cases[] = {
      {engine::AdsForcedResult::Finished, 5.1, "finish video Finished"},
      {engine::AdsForcedResult::Skipped, 0.1, "finish video Skipped"},
      {engine::AdsForcedResult::Failed, 0.1, "finish video Failed"},
      {engine::AdsForcedResult::Error, 0.1, "error Simulated show error"},
  };
  for (const auto& c : cases) {
    settings.forcedResult = c.forced;
    initialize();
    recorder->take();
    adsStandIn().show("video");
    // The start is reported inside show() for every forced outcome, even those that then fail.
    EXPECT_EQ(recorder->take(), Log{"start video"});
    realSeconds(c.after);
    // Comparing the whole log shows that a simulated error comes alone, with no finish line beside
    // it.
    EXPECT_EQ(recorder->take(), Log{c.report}) << c.report;
    EXPECT_FALSE(adsStandIn().showing());
  }
}

TEST_F(AdsStandInTest, ShowsThatCannotStartReportAnErrorLater) {
  initialize();
  recorder->take();
  adsStandIn().show("rewardedVideo");
  // The error must not arrive inside show() itself; it takes a later frame to deliver it.
  EXPECT_TRUE(recorder->log.empty());
  realSeconds(0.1);
  EXPECT_EQ(recorder->take(), Log{"error Placement rewardedVideo is not ready"});
  adsStandIn().show("video");
  // The second call fails without disturbing the first advert, whose start was already reported.
  adsStandIn().show("video");
  realSeconds(0.1);
  EXPECT_EQ(recorder->take(), (Log{"start video", "error Another advert is showing"}));
}

TEST_F(AdsStandInTest, TheBannerLoadsThenShowsAStripAtTheBottomCentre) {
  initialize();
  int loaded = 0;
  std::string error;
  adsStandIn().setBannerPosition(engine::BannerPosition::BottomCenter);
  adsStandIn().loadBanner(
      "banner", [&] { ++loaded; }, [&](const std::string& m) { error = m; });
  // The banner has a load delay of its own, 0.5 s from loadBanner(): nothing at 0.4 s, loaded by
  // 0.6 s.
  realSeconds(0.4);
  EXPECT_EQ(loaded, 0);
  realSeconds(0.2);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(error, "");

  adsStandIn().showBanner("banner");
  step();
  ASSERT_TRUE(overlay().banner->gameObject().activeSelf());
  const engine::UIRect strip = overlay().banner->screenRect();
  // Screen y grows upwards, so a strip at the bottom has its lower edge at 0. Half a pixel is
  // allowed for rounding.
  EXPECT_NEAR(strip.min.y, 0, 0.5);
  EXPECT_NEAR(strip.min.x + strip.size.x / 2, 540, 0.5);
  EXPECT_NEAR(strip.size.x, engine::AdsStandInOverlay::kBannerWidth, 0.5);

  adsStandIn().hideBanner(false);
  step();
  EXPECT_FALSE(overlay().banner->gameObject().activeSelf());
}

TEST_F(AdsStandInTest, AFailingBannerLoadReportsItsMessage) {
  settings.bannerLoadFailure = "no fill";
  initialize();
  std::string error;
  adsStandIn().loadBanner(
      "banner", [] { ADD_FAILURE() << "not loaded"; }, [&](const std::string& m) { error = m; });
  realSeconds(0.6);
  EXPECT_EQ(error, "no fill");
  // Showing after a failed load is harmless and leaves no banner on screen.
  adsStandIn().showBanner("banner");
  step();
  EXPECT_FALSE(adsStandIn().bannerVisible());
}

TEST_F(AdsStandInTest, EnvironmentOverridesSettingsAndIgnoresBadValues) {
  setenv("SA_ADS_FILL_RATE", "0.25", 1);
  // Not a number, so the duration keeps the 5 s from the settings and one log record names the
  // variable and its value.
  setenv("SA_ADS_VIDEO_SECONDS", "soon", 1);
  setenv("SA_ADS_FORCED_RESULT", "skipped", 1);
  const engine::AdsStandInSettings read = engine::withEnvironment(settings);
  // Cleared as soon as they have been read, so that later tests in the same process don't pick
  // them up.
  unsetenv("SA_ADS_FILL_RATE");
  unsetenv("SA_ADS_VIDEO_SECONDS");
  unsetenv("SA_ADS_FORCED_RESULT");
  EXPECT_FLOAT_EQ(read.fillRate, 0.25f);
  EXPECT_FLOAT_EQ(read.videoDuration, 5.0f);
  EXPECT_EQ(read.forcedResult, engine::AdsForcedResult::Skipped);
  EXPECT_EQ(logs.countContaining("SA_ADS_VIDEO_SECONDS=soon"), 1);
}

}  // namespace
