#pragma once
// A source of advertisements that AdsController forwards to. Banners are optional: by
// default a provider has none.

#include "engine/core/component.h"
#include "toolkit/ads/ad_result.h"

namespace VORN::OndraToolkit::Ads {

class IAdsProvider : public engine::Component {
 public:
  virtual bool InterstitialReady() = 0;
  virtual void ShowInterstitialAd(AdCallback callback) = 0;
  virtual bool RewardedReady() = 0;
  virtual void ShowRewardedAd(AdCallback callback) = 0;
  virtual bool BannerReady() { return false; }
  virtual void ShowBanner() {}
  virtual void HideBanner() {}

 protected:
  IAdsProvider() = default;
};

}  // namespace VORN::OndraToolkit::Ads
