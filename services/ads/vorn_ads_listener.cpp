#include "services/ads/vorn_ads_listener.h"

#include "engine/core/log.h"

namespace VORN::VornPellix::Ads {
namespace {

AdResult toAdResult(engine::AdShowResult result) {
  switch (result) {
    case engine::AdShowResult::Finished:
      return AdResult::Finished;
    case engine::AdShowResult::Skipped:
      return AdResult::Skipped;
    case engine::AdShowResult::Failed:
      break;
  }
  return AdResult::Failed;
}

// Unregisters before telling, so a callback that asks for another advertisement cannot be
// told twice by this listener. The listener may be gone once unregistered.
void answerOnce(VornAdsListener* listener, AdResult result) {
  const AdCallback callback = listener->callback;
  engine::adsSdk().removeListener(listener);
  if (callback) callback(result);
}

}  // namespace

void VornAdsListener::Create(AdCallback callback) {
  engine::adsSdk().addListener(std::shared_ptr<VornAdsListener>(new VornAdsListener(std::move(callback))));
}

void VornAdsListener::OnOndraAdsReady(const std::string&) {}

void VornAdsListener::OnOndraAdsDidStart(const std::string&) {}

void VornAdsListener::OnOndraAdsDidError(const std::string& message) {
  engine::logInfo("Ondra Ads Error : " + message);
  answerOnce(this, AdResult::Failed);
}

// The placement is not compared with the one shown: any show's report answers.
void VornAdsListener::OnOndraAdsDidFinish(const std::string&, engine::AdShowResult result) {
  answerOnce(this, toAdResult(result));
}

}  // namespace VORN::VornPellix::Ads
