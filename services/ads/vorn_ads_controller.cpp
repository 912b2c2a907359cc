/*
 * Stands guard before the provider: each request first checks that one is set, and show requests
 * then check that the advertisement is ready. A refused request is answered here with Failed,
 * while an accepted one hands its callback to the provider.
 */
#include "services/ads/vorn_ads_controller.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace VORN::VornPellix::Ads {
namespace {

const engine::Reflect<VornAdsController, engine::Component> reflectVornAdsController{
    "VornAdsController", [](auto& r) { r.field("provider", &VornAdsController::provider); }};

}  // namespace

// Logs an error on every failed check, so merely asking whether something is ready also logs when
// no provider is set.
bool VornAdsController::CheckProvider() {
  if (provider) return true;
  engine::logError("No video provider defined");
  return false;
}

void VornAdsController::ShowVideoAd(AdCallback callback) {
  // Tested ahead of readiness so that a missing provider is logged once and not also reported as
  // not ready.
  if (!CheckProvider()) return callback(AdResult::Failed);
  if (VideoAdReady()) return provider->ShowInterstitialAd(std::move(callback));
  engine::logInfo("Interstitial ad provider not ready");
  callback(AdResult::Failed);
}

bool VornAdsController::VideoAdReady() { return CheckProvider() && provider->InterstitialReady(); }

void VornAdsController::ShowRewardedAd(AdCallback callback) {
  if (!CheckProvider()) return callback(AdResult::Failed);
  if (RewardedVideoReady()) return provider->ShowRewardedAd(std::move(callback));
  engine::logInfo("Rewarded ad provider not ready");
  callback(AdResult::Failed);
}

bool VornAdsController::RewardedVideoReady() { return CheckProvider() && provider->RewardedReady(); }

bool VornAdsController::BannerReady() { return CheckProvider() && provider->BannerReady(); }

void VornAdsController::ShowBanner() {
  if (CheckProvider()) provider->ShowBanner();
}

void VornAdsController::HideBanner() {
  if (CheckProvider()) provider->HideBanner();
}

}  // namespace VORN::VornPellix::Ads
