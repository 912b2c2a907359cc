#pragma once
// The toolkit's advertising front: forwards interstitial, rewarded and banner requests to
// one provider, refusing what is not ready, so every video request is answered.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "toolkit/ads/ad_result.h"
#include "toolkit/ads/i_ads_provider.h"

namespace VORN::OndraToolkit::Ads {

class AdsController : public engine::Component {
 public:
  engine::Ref<IAdsProvider> provider;

  void ShowVideoAd(AdCallback callback);
  void ShowRewardedAd(AdCallback callback);
  bool RewardedVideoReady();
  bool BannerReady();
  void ShowBanner();
  void HideBanner();
};

}  // namespace VORN::OndraToolkit::Ads
