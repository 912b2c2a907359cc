#pragma once
// Whether an interstitial may be shown now: after `maxNoAdsGames` finished games without
// an advertisement, or `minDelayBetweenAds` seconds of game time after the last one.
// Nothing is kept between runs.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "services/adapter/vorn_pellix_def.h"

namespace VORN::VornPellix::Ads {

class VornAdsFrequenciesManager : public engine::Component {
 public:
  engine::Ref<VornPellixDef> vornPellixDef;
  // Games finished since the last advertisement.
  int currentNoAdsGames = 0;
  // The game time at which the last advertisement ended (a point in time, not a span).
  float timeSinceLastAd = 0;

  bool CanShowInterstitial();
  // Once per finished game, won or lost.
  void UpdateNoAdsGamesNumber() { currentNoAdsGames += 1; }
  // After every interstitial result and every rewarded video watched to the end.
  void AdsSeen();

  void start() override;
};

}  // namespace VORN::VornPellix::Ads
