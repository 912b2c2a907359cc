/*
 * Runs the simulated advertisement: Show opens the panel and stores the callback and the start
 * time, update derives the progress from that time, and Finish or Skip reports the result and
 * closes the panel.
 */
#include "toolkit/ads/ui_fake_video_ad.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"

namespace VORN::OndraToolkit::Ads {
namespace {

const engine::Reflect<UIFakeVideoAd, engine::Component> reflectUIFakeVideoAd{
    "UIFakeVideoAd", [](auto& r) {
      r.field("duration", &UIFakeVideoAd::duration)
          .field("canSkip", &UIFakeVideoAd::canSkip)
          .field("gaugeImage", &UIFakeVideoAd::gaugeImage)
          .field("finishButton", &UIFakeVideoAd::finishButton)
          .operation("Finish", &UIFakeVideoAd::Finish)
          .operation("Skip", &UIFakeVideoAd::Skip);
    }};

}  // namespace

void UIFakeVideoAd::Show(AdCallback showCallback) {
  gameObject().setActive(true);
  callback = std::move(showCallback);
  startTime = engine::Time::unscaledTime();
  if (gaugeImage) gaugeImage->fillAmount = 0;
}

void UIFakeVideoAd::update() {
  // Progress is a share of duration and is not clamped: with a duration of 5, two seconds in gives
  // 0.4 and six seconds in gives 1.2.
  const float progress = (engine::Time::unscaledTime() - startTime) / duration;
  if (gaugeImage) gaugeImage->fillAmount = progress;
  // Finish does not check the time itself; hiding its button until progress reaches 1 is what
  // holds the player back.
  if (finishButton) finishButton->setActive(progress >= 1);
}

void UIFakeVideoAd::Finish() {
  if (callback) callback(AdResult::Finished);
  gameObject().setActive(false);
}

void UIFakeVideoAd::Skip() {
  if (!canSkip) return;
  if (callback) callback(AdResult::Skipped);
  gameObject().setActive(false);
}

}  // namespace VORN::OndraToolkit::Ads
