/*
 * Runs the ad SDK through two flags that its callbacks raise and polling routines wait on. awake
 * copies the placement ids and starts the banner load, which sleeps until initialization
 * completes; a show-banner routine then waits for both the loaded flag and the SDK's own
 * readiness. Interstitial and rewarded shows bypass the flags: they go straight to the SDK, with a
 * fresh listener registered for each.
 */
#include "services/ads/vorn_ondra_ads_provider.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "services/ads/vorn_ads_listener.h"

namespace VORN::VornPellix::Ads {
namespace {

const engine::Reflect<VornOndraAdsProvider, VornIAdsProvider> reflectVornOndraAdsProvider{
    "VornOndraAdsProvider", [](auto& r) { r.field("vornPellixDef", &VornOndraAdsProvider::vornPellixDef); }};

// Both banner routines poll at this interval: with initialization done 1.2 s after the first
// check, the banner load goes out at about 1.5 s.
constexpr double kRetrySeconds = 0.5;

}  // namespace

void VornOndraAdsProvider::awake() {
  engine::AdsSdk& sdk = engine::adsSdk();
  if (!sdk.isSupported()) return;
  // Returning here leaves the ids empty and both flags false, and no load routine is started.
  if (!vornPellixDef || vornPellixDef->androidConf.gameId.empty()) return;
  const VornPellixPlatformConf& conf = vornPellixDef->androidConf;
  // The flags are cleared before initialize, so a completion reported during that call is not
  // overwritten.
  ondraAdsIsInitialized = false;
  bannerIsLoaded = false;
  engine::logInfo("Waiting for initialize ads " + conf.gameId);
  sdk.initialize(conf.gameId, vornPellixDef->testMode, vornPellixDef->enablePerPlacementLoad, this);
  bannerPlacementId = conf.bannerPlacementId;
  simplePlacementId = conf.simplePlacementId;
  rewardedPlacementId = conf.rewardedPlacementId;
  // Started after the ids are copied, because the routine reads bannerPlacementId.
  startRoutine(LoadBanner());
}

// awake gave the SDK a plain pointer to this object, so it has to be withdrawn before the object
// goes.
void VornOndraAdsProvider::onDestroy() { engine::adsSdk().forgetInitializationListener(this); }

bool VornOndraAdsProvider::InterstitialReady() { return engine::adsSdk().isReady(simplePlacementId); }

void VornOndraAdsProvider::ShowInterstitialAd(AdCallback callback) { ShowAd(simplePlacementId, std::move(callback)); }

bool VornOndraAdsProvider::RewardedReady() { return engine::adsSdk().isReady(rewardedPlacementId); }

void VornOndraAdsProvider::ShowRewardedAd(AdCallback callback) { ShowAd(rewardedPlacementId, std::move(callback)); }

bool VornOndraAdsProvider::BannerReady() { return engine::adsSdk().isReady(bannerPlacementId); }

void VornOndraAdsProvider::ShowBanner() { startRoutine(ShowBannerWhenReady()); }

void VornOndraAdsProvider::HideBanner() { engine::adsSdk().hideBanner(false); }

void VornOndraAdsProvider::ShowAd(const std::string& placementId, AdCallback callback) {
  // The listener is registered before the show, so a report made during show() still finds it.
  VornAdsListener::Create(std::move(callback));
  engine::adsSdk().show(placementId);
}

engine::Routine VornOndraAdsProvider::LoadBanner() {
  engine::logInfo("Waiting for load banner " + bannerPlacementId);
  while (!ondraAdsIsInitialized) co_await engine::waitSeconds(kRetrySeconds);
  engine::AdsSdk& sdk = engine::adsSdk();
  sdk.setBannerPosition(engine::BannerPosition::BottomCenter);
  // The callbacks may come after this provider is gone.
  const engine::Ref<VornOndraAdsProvider> self(this);
  sdk.loadBanner(
      bannerPlacementId,
      [self] {
        if (self) self->OnBannerLoaded();
      },
      [self](const std::string& message) {
        if (self) self->OnBannerError(message);
      });
}

// The SDK's readiness alone is not enough: the loaded flag rises only in the callback of the load
// that LoadBanner requested.
engine::Routine VornOndraAdsProvider::ShowBannerWhenReady() {
  engine::logInfo("Waiting for show banner " + bannerPlacementId);
  while (!(BannerReady() && bannerIsLoaded)) co_await engine::waitSeconds(kRetrySeconds);
  engine::logInfo("VornPellix : Banner ready");
  engine::adsSdk().showBanner(bannerPlacementId);
}

void VornOndraAdsProvider::OnInitializationComplete() {
  engine::logInfo("VornPellix : Ondra Ads initialization complete.");
  ondraAdsIsInitialized = true;
}

// The initialized flag stays false here, so LoadBanner keeps polling and requests no banner.
void VornOndraAdsProvider::OnInitializationFailed(engine::AdsInitializationError error, const std::string& message) {
  engine::logInfo(std::string("Ondra Ads initialization failed : ") + engine::adsInitializationErrorName(error) +
                  " - " + message);
}

void VornOndraAdsProvider::OnBannerLoaded() {
  engine::logInfo("VornPellix : Banner Loaded");
  bannerIsLoaded = true;
}

void VornOndraAdsProvider::OnBannerError(const std::string& message) {
  engine::logInfo("VornPellix : Banner Error: " + message);
}

}  // namespace VORN::VornPellix::Ads
