#pragma once
// The one concrete service behind the facade: cohorts from the A/B cohort provider (kept
// in the stored preferences), advertisements through the ads controller within the
// interstitial frequency rules, progression events to the analytics SDK, and the privacy
// page in the system browser.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "services/ads/vorn_ads_controller.h"
#include "services/ads/vorn_ads_frequencies_manager.h"
#include "services/facade/i_pellix.h"
#include "toolkit/ab_tests/toolkit_ab_cohort_provider.h"

namespace VORN::VornPellix {

class VornPellixAdapter : public engine::Component, public IPellix {
 public:
  static inline const std::string CURRENT_COHORT_SAVE_KEY = "VornPellixAdapter_Current_Cohort";

  engine::Ref<OndraToolkit::ABTests::ToolkitABCohortProvider> cohortProvider;
  engine::Ref<Ads::VornAdsController> vornAdsController;
  engine::Ref<Ads::VornAdsFrequenciesManager> vornAdsFrequenciesManager;
  // The privacy-policy page ShowGDPRSettings opens.
  std::string privacyPolicyUrl;

  std::vector<std::string> GetAbTests() override;
  std::string GetPlayerCohort() override;
  void SetPlayerCohort(const std::string& cohortName) override;
  bool IsRewardedVideoAvailable() override;
  // Only a video watched to the end counts as seen by the frequency rules.
  void ShowRewardedVideo(std::function<void(bool)> callback, const std::string& rewardedType) override;
  // Refused at once by the frequency rules; any result of a shown one counts as seen.
  void ShowInterstitial(std::function<void()> onComplete) override;
  void OnGameStarted(const std::string& levelNumber) override;
  void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) override;
  // Always applicable, answered at once.
  void RequestGdprApplicability(std::function<void(bool)> gdprApplicabilityCallback) override;
  void ShowGDPRSettings() override;
  void ShowGDPRBanner() override {}
  void ShowBanner() override;
  void ShowCrossPromo() override {}
  void HideCrossPromo() override {}
  void HideBanner();

  void awake() override;
};

}  // namespace VORN::VornPellix
