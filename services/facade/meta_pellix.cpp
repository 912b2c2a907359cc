/*
 * Passes each call on to the adapter when there is one and otherwise gives the fallback answer
 * itself. A callback is either moved into the adapter or called here, so just one side is
 * responsible for answering it. Game start and finish go further: the adapter reports first, then
 * two more events go straight to the analytics SDK, with or without an adapter.
 */
#include "services/facade/meta_pellix.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "sdk/analytics/analytics_sdk.h"
#include "services/adapter/analytics_score.h"
#include "toolkit/singletons/qualified_type_name.h"

namespace VORN {
namespace {

const engine::Reflect<MetaPellix, engine::Component> reflectMetaPellix{
    "MetaPellix", [](auto& r) { r.field("source", &MetaPellix::source); }};

}  // namespace

std::vector<std::string> MetaPellix::GetAbTests() { return source ? source->GetAbTests() : std::vector<std::string>{}; }

std::string MetaPellix::GetPlayerCohort() { return source ? source->GetPlayerCohort() : ""; }

void MetaPellix::SetPlayerCohort(const std::string& cohortName) {
  if (source) source->SetPlayerCohort(cohortName);
}

bool MetaPellix::IsRewardedVideoAvailable() { return source && source->IsRewardedVideoAvailable(); }

void MetaPellix::ShowRewardedVideo(std::function<void(bool)> callback, const std::string& rewardedType) {
  if (!source) return callback(false);
  // The callback is moved away here, so nothing after this call may use it.
  source->ShowRewardedVideo(std::move(callback), rewardedType);
}

void MetaPellix::ShowInterstitial(std::function<void()> onComplete) {
  // Completing at once lets a caller that waits for the advertisement carry on.
  if (!source) return onComplete();
  source->ShowInterstitial(std::move(onComplete));
}

void MetaPellix::OnGameStarted(const std::string& levelNumber) {
  if (source) source->OnGameStarted(levelNumber);
  engine::AnalyticsSdk& analytics = engine::analyticsSdk();
  analytics.addProgressionEvent(engine::ProgressionStatus::Start, "game");
  analytics.addProgressionEvent(engine::ProgressionStatus::Start, levelNumber);
}

void MetaPellix::OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) {
  // The adapter gets the raw score and does its own conversion; it also counts the game for the
  // interstitial rules.
  if (source) source->OnGameFinished(levelComplete, score, levelNumber);
  const auto status = levelComplete ? engine::ProgressionStatus::Complete : engine::ProgressionStatus::Fail;
  // Uses the adapter's conversion, so all events of one game carry the same number: -3.7 becomes
  // -3, and 1e10 becomes 2147483647.
  const int eventScore = VornPellix::AnalyticsScore(score);
  engine::AnalyticsSdk& analytics = engine::analyticsSdk();
  analytics.addProgressionEvent(status, "game", eventScore);
  // The caller's levelNumber already starts with "level_": this name carries it twice.
  analytics.addProgressionEvent(status, "level_" + levelNumber, eventScore);
}

void MetaPellix::RequestGdprApplicability(std::function<void(bool)> gdprApplicabilityCallback) {
  if (!source) return gdprApplicabilityCallback(false);
  source->RequestGdprApplicability(std::move(gdprApplicabilityCallback));
}

void MetaPellix::ShowGDPRSettings() {
  if (source) source->ShowGDPRSettings();
}

void MetaPellix::ShowGDPRBanner() {
  if (source) source->ShowGDPRBanner();
}

void MetaPellix::ShowBanner() {
  if (source) source->ShowBanner();
}

void MetaPellix::ShowCrossPromo() {
  if (source) source->ShowCrossPromo();
}

void MetaPellix::HideCrossPromo() {
  if (source) source->HideCrossPromo();
}

void MetaPellix::HideBanner() {
  // HideBanner is not part of IPellix; the call works because source refers to the concrete
  // adapter class.
  if (source) source->HideBanner();
}

// The prefix comes from the adapter's type, not from source, so this works without an adapter or a
// facade instance.
void MetaPellix::LogError(const std::string& error) {
  engine::logError(OndraToolkit::qualifiedTypeName<VornPellix::VornPellixAdapter>() + " : " + error);
}

}  // namespace VORN
