#pragma once
// The provider slot for an ad network. No network is wired to it in this build: nothing
// is ever ready and every show fails at once. Its ids are kept for the content; nothing
// reads them.

#include <string>

#include "toolkit/ads/i_ads_provider.h"

namespace VORN::OndraToolkit::Ads {

class OndraMonetV3AdsProvider : public IAdsProvider {
 public:
  std::string rewardedPlacementId = "rewardedVideo";
  std::string simplePlacementId = "video";
  std::string bannerPlacementId = "banner";
  std::string androidGameId;
  std::string iosGameId;
  bool debugMode = false;

  bool InterstitialReady() override { return false; }
  void ShowInterstitialAd(AdCallback callback) override { callback(AdResult::Failed); }
  bool RewardedReady() override { return false; }
  void ShowRewardedAd(AdCallback callback) override { callback(AdResult::Failed); }
};

}  // namespace VORN::OndraToolkit::Ads
