/*
 * Decides when an interstitial is due from a game count and a time mark, both restarted by
 * AdsSeen.
 */
#include "services/ads/vorn_ads_frequencies_manager.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"

namespace VORN::VornPellix::Ads {
namespace {

const engine::Reflect<VornAdsFrequenciesManager, engine::Component> reflectVornAdsFrequenciesManager{
    "VornAdsFrequenciesManager", [](auto& r) { r.field("vornPellixDef", &VornAdsFrequenciesManager::vornPellixDef); }};

}  // namespace

bool VornAdsFrequenciesManager::CanShowInterstitial() {
  // Without a definition both limits count as 0: every interstitial is allowed.
  const int maxNoAdsGames = vornPellixDef ? vornPellixDef->maxNoAdsGames : 0;
  const float minDelayBetweenAds = vornPellixDef ? vornPellixDef->minDelayBetweenAds : 0.0f;
  // Either limit is enough. With limits of 3 games and 60 seconds and the last advertisement at
  // 100, a third game allows one at 120, and the time alone allows one from 160.
  if (currentNoAdsGames >= maxNoAdsGames) return true;
  return engine::Time::time() >= timeSinceLastAd + minDelayBetweenAds;
}

void VornAdsFrequenciesManager::AdsSeen() {
  currentNoAdsGames = 0;
  timeSinceLastAd = engine::Time::time();
}

void VornAdsFrequenciesManager::start() {
  // Starting counts like an advertisement just seen, so the delay runs from here.
  currentNoAdsGames = 0;
  timeSinceLastAd = engine::Time::time();
}

}  // namespace VORN::VornPellix::Ads
