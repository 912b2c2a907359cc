#pragma once
// Simulated video advertisements for builds without an ad network: each kind is ready when
// its panel is authored, and showing one opens the panel. No banners.

#include "engine/core/object.h"
#include "toolkit/ads/i_ads_provider.h"
#include "toolkit/ads/ui_fake_video_ad.h"

namespace VORN::OndraToolkit::Ads {

class FakeAdsProvider : public IAdsProvider {
 public:
  engine::Ref<UIFakeVideoAd> fakeVideoAdObj;
  engine::Ref<UIFakeVideoAd> fakeRewardedVideoAdObj;

  bool InterstitialReady() override { return static_cast<bool>(fakeVideoAdObj); }
  void ShowInterstitialAd(AdCallback callback) override { fakeVideoAdObj->Show(std::move(callback)); }
  bool RewardedReady() override { return static_cast<bool>(fakeRewardedVideoAdObj); }
  void ShowRewardedAd(AdCallback callback) override { fakeRewardedVideoAdObj->Show(std::move(callback)); }
};

}  // namespace VORN::OndraToolkit::Ads
