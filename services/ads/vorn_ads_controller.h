#pragma once
// Between the service adapter and the ad provider: refuses what is not ready (or has no
// provider) with Failed, so every show request is answered.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "services/ads/ad_result.h"
#include "services/ads/vorn_i_ads_provider.h"

namespace VORN::VornPellix::Ads {

class VornAdsController : public engine::Component {
 public:
  engine::Ref<VornIAdsProvider> provider;

  // An interstitial.
  void ShowVideoAd(AdCallback callback);
  bool VideoAdReady();
  void ShowRewardedAd(AdCallback callback);
  bool RewardedVideoReady();
  bool BannerReady();
  void ShowBanner();
  void HideBanner();

 private:
  bool CheckProvider();
};

}  // namespace VORN::VornPellix::Ads
