#pragma once
// The service facade: the scene singleton through which the game reaches advertisements,
// analytics, cohorts and the privacy page. Every call goes to the adapter in `source`;
// the game's start and finish reports add progression events of their own. With no
// adapter, queries answer false or empty and every callback is still answered once.

#include <string>

#include "engine/core/object.h"
#include "services/adapter/vorn_pellix_adapter.h"
#include "services/facade/i_pellix.h"
#include "toolkit/singletons/unique_instance.h"

namespace VORN {

class MetaPellix : public OndraToolkit::UniqueInstance<MetaPellix>, public IPellix {
 public:
  engine::Ref<VornPellix::VornPellixAdapter> source;

  std::vector<std::string> GetAbTests() override;
  std::string GetPlayerCohort() override;
  void SetPlayerCohort(const std::string& cohortName) override;
  bool IsRewardedVideoAvailable() override;
  void ShowRewardedVideo(std::function<void(bool)> callback, const std::string& rewardedType) override;
  void ShowInterstitial(std::function<void()> onComplete) override;
  // levelNumber is "level_" followed by the one-based level number.
  void OnGameStarted(const std::string& levelNumber) override;
  void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) override;
  void RequestGdprApplicability(std::function<void(bool)> gdprApplicabilityCallback) override;
  void ShowGDPRSettings() override;
  void ShowGDPRBanner() override;
  void ShowBanner() override;
  void ShowCrossPromo() override;
  void HideCrossPromo() override;
  void HideBanner();

  // Logs at error level, prefixed with the adapter's full type name.
  static void LogError(const std::string& error);
};

}  // namespace VORN
