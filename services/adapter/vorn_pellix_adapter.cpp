/*
 * Turns the game's requests into calls on the cohort provider, the ads controller and the
 * analytics SDK, and answers at once when the component it needs is missing. Advertisement results
 * come back through lambdas that also report to the frequency manager, which decides whether the
 * next interstitial may run. Finished games are counted in that same manager, so ads and game
 * reports share its state.
 */
#include "services/adapter/vorn_pellix_adapter.h"

#include "engine/core/reflection.h"
#include "engine/system/application.h"
#include "sdk/analytics/analytics_sdk.h"
#include "services/adapter/analytics_score.h"

namespace VORN::VornPellix {
namespace {

// Registered during static initialisation. The quoted names are separate from the C++ members, so
// renaming a member leaves them unchanged.
const engine::Reflect<VornPellixAdapter, engine::Component> reflectVornPellixAdapter{
    "VornPellixAdapter", [](auto& r) {
      r.field("cohortProvider", &VornPellixAdapter::cohortProvider)
          .field("vornAdsController", &VornPellixAdapter::vornAdsController)
          .field("vornAdsFrequenciesManager", &VornPellixAdapter::vornAdsFrequenciesManager)
          .field("privacyPolicyUrl", &VornPellixAdapter::privacyPolicyUrl);
    }};

}  // namespace

void VornPellixAdapter::awake() {
  if (!cohortProvider) return;
  // The loader and the saver must use the same key. Neither captures this, and each looks up the
  // preferences when it is called.
  cohortProvider->Setup(
      [] { return engine::Application::preferences().getString(CURRENT_COHORT_SAVE_KEY, ""); },
      [](const std::string& cohort) { engine::Application::preferences().setString(CURRENT_COHORT_SAVE_KEY, cohort); });
}

std::vector<std::string> VornPellixAdapter::GetAbTests() {
  return cohortProvider ? cohortProvider->GetAvailableCohorts() : std::vector<std::string>{};
}

std::string VornPellixAdapter::GetPlayerCohort() { return cohortProvider ? cohortProvider->GetPlayerCohort() : ""; }

void VornPellixAdapter::SetPlayerCohort(const std::string& cohortName) {
  if (cohortProvider) cohortProvider->SetCurrentCohort(cohortName);
}

bool VornPellixAdapter::IsRewardedVideoAvailable() {
  return vornAdsController && vornAdsController->RewardedVideoReady();
}

// The rewarded type is ignored. The callback must hold a function, since calling an empty
// std::function throws.
void VornPellixAdapter::ShowRewardedVideo(std::function<void(bool)> callback, const std::string&) {
  if (!vornAdsController) return callback(false);
  // The answer may come after this adapter is gone.
  const engine::Ref<Ads::VornAdsFrequenciesManager> frequencies = vornAdsFrequenciesManager;
  vornAdsController->ShowRewardedAd([frequencies, callback = std::move(callback)](Ads::AdResult result) {
    if (result != Ads::AdResult::Finished) return callback(false);
    // Counted before the caller is told, so an interstitial requested inside the callback is
    // judged with this video included.
    if (frequencies) frequencies->AdsSeen();
    callback(true);
  });
}

void VornPellixAdapter::ShowInterstitial(std::function<void()> onComplete) {
  // Tested left to right, so the manager is asked only once both references are known to be set. A
  // refusal here completes without AdsSeen.
  if (!vornAdsController || !vornAdsFrequenciesManager || !vornAdsFrequenciesManager->CanShowInterstitial())
    return onComplete();
  const engine::Ref<Ads::VornAdsFrequenciesManager> frequencies = vornAdsFrequenciesManager;
  vornAdsController->ShowVideoAd([frequencies, onComplete = std::move(onComplete)](Ads::AdResult) {
    onComplete();
    if (frequencies) frequencies->AdsSeen();
  });
}

void VornPellixAdapter::OnGameStarted(const std::string& levelNumber) {
  engine::analyticsSdk().addProgressionEvent(engine::ProgressionStatus::Start, levelNumber);
}

void VornPellixAdapter::OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) {
  const auto status = levelComplete ? engine::ProgressionStatus::Complete : engine::ProgressionStatus::Fail;
  // A won game with score 12.9 is sent as Complete with 12.
  engine::analyticsSdk().addProgressionEvent(status, levelNumber, AnalyticsScore(score));
  if (vornAdsFrequenciesManager) vornAdsFrequenciesManager->UpdateNoAdsGamesNumber();
}

void VornPellixAdapter::RequestGdprApplicability(std::function<void(bool)> gdprApplicabilityCallback) {
  gdprApplicabilityCallback(true);
}

void VornPellixAdapter::ShowGDPRSettings() { engine::Application::openURL(privacyPolicyUrl); }

void VornPellixAdapter::ShowBanner() {
  if (vornAdsController) vornAdsController->ShowBanner();
}

void VornPellixAdapter::HideBanner() {
  if (vornAdsController) vornAdsController->HideBanner();
}

}  // namespace VORN::VornPellix
