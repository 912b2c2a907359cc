/*
 * Passes advertisement requests to the assigned provider after checking that it exists and is
 * ready. For video and rewarded ads the callback goes to the provider, or is called with Failed at
 * once when no ad can be shown. Banner requests have no callback and report problems only in the
 * log.
 */
#include "toolkit/ads/ads_controller.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace VORN::OndraToolkit::Ads {
namespace {

const engine::Reflect<AdsController, engine::Component> reflectAdsController{
    "AdsController", [](auto& r) { r.field("provider", &AdsController::provider); }};

constexpr const char* kNoProvider = "No video provider defined";

}  // namespace

void AdsController::ShowVideoAd(AdCallback callback) {
  engine::logInfo("ShowVideoAd");
  if (!provider) {
    engine::logError(kNoProvider);
    // Runs before ShowVideoAd returns, so callers must be ready for an immediate answer; the
    // callback must not be empty.
    callback(AdResult::Failed);
  } else if (provider->InterstitialReady()) {
    provider->ShowInterstitialAd(std::move(callback));
  } else {
    engine::logInfo("Interstitial ad provider not ready");
    callback(AdResult::Failed);
  }
}

void AdsController::ShowRewardedAd(AdCallback callback) {
  engine::logInfo("ShowRewardedAd");
  if (!provider) {
    engine::logError(kNoProvider);
    callback(AdResult::Failed);
  } else if (provider->RewardedReady()) {
    provider->ShowRewardedAd(std::move(callback));
  } else {
    engine::logInfo("Rewarded ad provider not ready");
    callback(AdResult::Failed);
  }
}

// Logs nothing without a provider, unlike the show calls; it simply answers false.
bool AdsController::RewardedVideoReady() { return provider && provider->RewardedReady(); }

bool AdsController::BannerReady() { return provider && provider->BannerReady(); }

void AdsController::ShowBanner() {
  engine::logInfo("ShowBanner");
  if (!provider) return engine::logError(kNoProvider);
  if (BannerReady())
    provider->ShowBanner();
  else
    engine::logInfo("Banner ad provider not ready");
}

void AdsController::HideBanner() {
  engine::logInfo("HideBanner");
  if (!provider) return engine::logError(kNoProvider);
  // Needs no readiness check, unlike showing.
  provider->HideBanner();
}

}  // namespace VORN::OndraToolkit::Ads
