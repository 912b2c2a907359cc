#pragma once
// An on-screen panel standing in for a video advertisement: shown for `duration` seconds of
// real time (it runs while the game clock is paused), with a gauge of its progress, a
// finish button once it has run and, when `canSkip`, a skip control. Finish and Skip are
// bound to the buttons with the content.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "toolkit/ads/ad_result.h"

namespace VORN::OndraToolkit::Ads {

class UIFakeVideoAd : public engine::Component {
 public:
  // Held from the last Show; kept after it has been told.
  AdCallback callback;
  float duration = 0;
  bool canSkip = false;
  engine::Ref<engine::Image> gaugeImage;
  engine::Ref<engine::GameObject> finishButton;
  // Real time of the last Show.
  float startTime = 0;

  void Show(AdCallback showCallback);
  void Finish();
  void Skip();

  void update() override;
};

}  // namespace VORN::OndraToolkit::Ads
