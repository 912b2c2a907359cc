#pragma once
// The ad network provider: initialises the ad SDK with the configured game id, loads one
// banner at the bottom centre as soon as the SDK is initialised, and shows interstitials
// and rewarded videos by placement, each answered through a one-shot VornAdsListener.
// The ids always come from the definition's androidConf.
//
// An SDK that never reports a show leaves that show's callback unanswered until the next
// report of any show (see VornAdsListener). A failed initialisation or banner load is not
// retried: later show-banner sequences keep waiting.

#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "sdk/ads/ads_sdk.h"
#include "services/adapter/vorn_pellix_def.h"
#include "services/ads/vorn_i_ads_provider.h"

namespace VORN::VornPellix::Ads {

class VornOndraAdsProvider : public VornIAdsProvider, public engine::AdsInitializationListener {
 public:
  engine::Ref<VornPellixDef> vornPellixDef;
  // Copied from the configuration at creation; empty when the provider is not configured.
  std::string bannerPlacementId;
  std::string simplePlacementId;
  std::string rewardedPlacementId;
  bool ondraAdsIsInitialized = false;
  bool bannerIsLoaded = false;

  bool InterstitialReady() override;
  void ShowInterstitialAd(AdCallback callback) override;
  bool RewardedReady() override;
  void ShowRewardedAd(AdCallback callback) override;
  bool BannerReady() override;
  // Every call starts its own sequence, which shows the banner once it is ready and loaded.
  void ShowBanner() override;
  void HideBanner() override;

  void OnInitializationComplete();
  void OnInitializationFailed(engine::AdsInitializationError error, const std::string& message);

  void awake() override;
  void onDestroy() override;

 private:
  void ShowAd(const std::string& placementId, AdCallback callback);
  engine::Routine LoadBanner();
  engine::Routine ShowBannerWhenReady();
  void OnBannerLoaded();
  void OnBannerError(const std::string& message);

  void onInitializationComplete() override { OnInitializationComplete(); }
  void onInitializationFailed(engine::AdsInitializationError error, const std::string& message) override {
    OnInitializationFailed(error, message);
  }
};

}  // namespace VORN::VornPellix::Ads
