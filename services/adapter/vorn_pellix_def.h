#pragma once
// The service configuration: ad network ids per platform, ad SDK options and the
// interstitial frequency limits.

#include <string>

#include "engine/core/asset.h"

namespace VORN::VornPellix {

struct VornPellixPlatformConf {
  std::string rewardedPlacementId = "rewardedVideo";
  std::string simplePlacementId = "video";
  std::string bannerPlacementId = "banner";
  // The ad network's game id.
  std::string gameId;
};

class VornPellixDef : public engine::Asset {
 public:
  // The ids the ad provider reads, on every platform.
  VornPellixPlatformConf androidConf;
  // Kept with the content; nothing reads it.
  VornPellixPlatformConf iosConf;
  bool testMode = false;
  bool enablePerPlacementLoad = false;
  // Finished games without an advertisement after which an interstitial is allowed.
  int maxNoAdsGames = 0;
  // Seconds of game time after the last advertisement after which an interstitial is allowed.
  float minDelayBetweenAds = 0;
};

}  // namespace VORN::VornPellix
