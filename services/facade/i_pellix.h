#pragma once
// The game's one entry to advertisements, analytics events, A/B cohorts and the privacy
// page. Every advertisement request ends in exactly one call of its callback.

#include <functional>
#include <string>
#include <vector>

namespace VORN {

class IPellix {
 public:
  virtual ~IPellix() = default;

  virtual std::vector<std::string> GetAbTests() = 0;
  virtual std::string GetPlayerCohort() = 0;
  virtual void SetPlayerCohort(const std::string& cohortName) = 0;
  virtual bool IsRewardedVideoAvailable() = 0;
  // Tells the callback whether the video was watched to the end.
  virtual void ShowRewardedVideo(std::function<void(bool)> callback, const std::string& rewardedType) = 0;
  virtual void ShowInterstitial(std::function<void()> onComplete) = 0;
  virtual void OnGameStarted(const std::string& levelNumber) = 0;
  virtual void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) = 0;
  virtual void RequestGdprApplicability(std::function<void(bool)> gdprApplicabilityCallback) = 0;
  virtual void ShowGDPRSettings() = 0;
  virtual void ShowGDPRBanner() = 0;
  virtual void ShowBanner() = 0;
  virtual void ShowCrossPromo() = 0;
  virtual void HideCrossPromo() = 0;
};

}  // namespace VORN
