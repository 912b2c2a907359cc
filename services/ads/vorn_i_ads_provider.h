#pragma once
// The slot an ad network plugs into. A provider answers every show it is asked for (the
// ads controller asks only for what is ready); banners are optional.

#include "engine/core/component.h"
#include "services/ads/ad_result.h"

namespace VORN::VornPellix::Ads {

class VornIAdsProvider : public engine::Component {
 public:
  virtual bool InterstitialReady() = 0;
  virtual void ShowInterstitialAd(AdCallback callback) = 0;
  virtual bool RewardedReady() = 0;
  virtual void ShowRewardedAd(AdCallback callback) = 0;
  virtual bool BannerReady() { return false; }
  virtual void ShowBanner() {}
  virtual void HideBanner() {}

 protected:
  VornIAdsProvider() = default;
};

}  // namespace VORN::VornPellix::Ads
