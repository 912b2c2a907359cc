#pragma once
// A one-shot show listener: turns the ad SDK's show report into an AdResult for one
// callback, then unregisters itself. The SDK reports every show to every listener, so a
// listener whose own show never reported answers the next show's report too.

#include <memory>
#include <string>

#include "sdk/ads/ads_sdk.h"
#include "services/ads/ad_result.h"

namespace VORN::VornPellix::Ads {

class VornAdsListener final : public engine::AdsShowListener {
 public:
  // Creates a listener for the callback and registers it with the SDK, which keeps it
  // alive until it unregisters.
  static void Create(AdCallback callback);

  AdCallback callback;

  void OnOndraAdsReady(const std::string& placementId);
  void OnOndraAdsDidError(const std::string& message);
  void OnOndraAdsDidStart(const std::string& placementId);
  void OnOndraAdsDidFinish(const std::string& placementId, engine::AdShowResult result);

 private:
  explicit VornAdsListener(AdCallback cb) : callback(std::move(cb)) {}

  void onAdsReady(const std::string& placementId) override { OnOndraAdsReady(placementId); }
  void onAdsError(const std::string& message) override { OnOndraAdsDidError(message); }
  void onAdsStart(const std::string& placementId) override { OnOndraAdsDidStart(placementId); }
  void onAdsFinish(const std::string& placementId, engine::AdShowResult result) override {
    OnOndraAdsDidFinish(placementId, result);
  }
};

}  // namespace VORN::VornPellix::Ads
