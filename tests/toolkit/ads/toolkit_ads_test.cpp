// The toolkit's ads layer: the controller's refusals and logs, and the simulated video
// panel on real time.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "tests/harness/harness.h"
#include "toolkit/ads/ads_controller.h"
#include "toolkit/ads/fake_ads_provider.h"
#include "toolkit/ads/ondra_monet_v3_ads_provider.h"
#include "toolkit/ads/ui_fake_video_ad.h"

namespace {

using engine::LogLevel;
using VORN::OndraToolkit::Ads::AdResult;
using VORN::OndraToolkit::Ads::AdsController;
using VORN::OndraToolkit::Ads::FakeAdsProvider;
using VORN::OndraToolkit::Ads::OndraMonetV3AdsProvider;
using VORN::OndraToolkit::Ads::UIFakeVideoAd;

// Sets up a controller without a provider; each test attaches the one it needs, or none to see the
// refusals. Results arrive through the callback from record() and gather in one list, so both
// their order and their number can be checked.
class ToolkitAdsTest : public testing_support::SceneTest {
 protected:
  ToolkitAdsTest() { controller = create("Ads")->addComponent<AdsController>(); }

  // Builds a panel the way a scene would hold it: fully wired, then switched off. The provider's
  // show call has to switch it on, and ending the ad switches it off again.
  UIFakeVideoAd* panel(bool canSkip) {
    engine::GameObject* object = create("FakeAd");
    auto* ad = object->addComponent<UIFakeVideoAd>();
    ad->duration = 5;
    ad->canSkip = canSkip;
    ad->gaugeImage = object->addComponent<engine::Image>();
    ad->finishButton = create("Finish", &object->transform());
    object->setActive(false);
    return ad;
  }
  // The callback refers to the fixture and appends, so several requests in one test share the
  // list.
  auto record() {
    return [this](AdResult r) { results.push_back(r); };
  }

  AdsController* controller;
  std::vector<AdResult> results;
};

TEST_F(ToolkitAdsTest, TheSimulatedAdOffersFinishAfterItsDurationOfRealTime) {
  auto* provider = create("Provider")->addComponent<FakeAdsProvider>();
  UIFakeVideoAd* ad = panel(false);
  provider->fakeVideoAdObj = ad;
  controller->provider = provider;
  // Stops the game clock; the panel must still advance, because it runs on real time.
  setTimeScale(0);

  controller->ShowVideoAd(record());
  EXPECT_TRUE(logs.contains(LogLevel::Info, "ShowVideoAd"));
  EXPECT_TRUE(ad->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(ad->gaugeImage->fillAmount, 0);
  // Frame 299 falls just short of the 5 s duration and frame 301 lies past it. The exact boundary
  // is left out, so rounding in the summed frame times cannot decide the test.
  step(299);
  EXPECT_FALSE(ad->finishButton->activeSelf());
  step(2);
  EXPECT_TRUE(ad->finishButton->activeSelf()) << "real time runs while the game clock is paused";
  EXPECT_GE(ad->gaugeImage->fillAmount, 1.0f);

  // On a panel that cannot be skipped the call gives no result and leaves the panel open, so
  // Finish() still works afterwards.
  ad->Skip();
  EXPECT_TRUE(results.empty()) << "not skippable";
  ad->Finish();
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
  EXPECT_FALSE(ad->gameObject().activeSelf());
}

TEST_F(ToolkitAdsTest, ASkippablePanelTellsSkipped) {
  auto* provider = create("Provider")->addComponent<FakeAdsProvider>();
  // Only the rewarded slot gets a panel. Readiness is judged per slot, so the interstitial request
  // further down fails on the same provider.
  provider->fakeRewardedVideoAdObj = panel(true);
  controller->provider = provider;
  EXPECT_TRUE(controller->RewardedVideoReady());
  controller->ShowRewardedAd(record());
  provider->fakeRewardedVideoAdObj->Skip();
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Skipped});
  EXPECT_FALSE(provider->fakeRewardedVideoAdObj->gameObject().activeSelf());

  controller->ShowVideoAd(record());
  EXPECT_TRUE(logs.contains(LogLevel::Info, "Interstitial ad provider not ready")) << "no interstitial panel";
  EXPECT_EQ(results.back(), AdResult::Failed);
}

// Covers two kinds of refusal: no provider at all, which is logged as an error, and a provider
// that is not ready, which is logged as information.
TEST_F(ToolkitAdsTest, RefusalsTellFailedAtOnce) {
  controller->ShowVideoAd(record());
  controller->ShowRewardedAd(record());
  controller->ShowBanner();
  EXPECT_FALSE(controller->RewardedVideoReady());
  EXPECT_EQ(logs.count(LogLevel::Error, "No video provider defined"), 3);

  // The component is added without any configuration and no frame runs, so none of its placements
  // is ready.
  controller->provider = create("Network")->addComponent<OndraMonetV3AdsProvider>();
  logs.clear();
  controller->ShowVideoAd(record());
  controller->ShowRewardedAd(record());
  controller->ShowBanner();
  std::vector<std::string> lines;
  for (const auto& record : logs.records()) lines.push_back(record.message);
  // With a provider present the request is logged first and the refusal follows it, banner
  // included.
  EXPECT_EQ(lines,
            (std::vector<std::string>{"ShowVideoAd", "Interstitial ad provider not ready", "ShowRewardedAd",
                                      "Rewarded ad provider not ready", "ShowBanner", "Banner ad provider not ready"}));
  // Two video requests in each half give four failures; the banner takes no callback and adds
  // none.
  EXPECT_EQ(results, std::vector<AdResult>(4, AdResult::Failed));
}

}  // namespace
