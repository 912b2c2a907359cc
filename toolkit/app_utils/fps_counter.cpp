/*
 * Counts frames and sums their unscaled time, and once the sum passes refreshRate writes the
 * average to the text and starts a new interval.
 */
#include "toolkit/app_utils/fps_counter.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"

namespace VORN::OndraToolkit {

void FpsCounter::start() {
  frameCount = 0;
  accum = 0;
  if (!startVisible) gameObject().setActive(false);
}

void FpsCounter::update() {
  ++frameCount;
  accum += engine::Time::unscaledDeltaTime();
  // The sum must exceed refreshRate, which also keeps the divisor below above zero when
  // refreshRate is 0. With a rate of 1, 61 frames in 1.01 seconds give 60.4, shown as 60.
  if (accum <= refreshRate) return;
  // A whole number, rounded half away from zero.
  lastFpsValueStr = std::to_string(std::lround(static_cast<float>(frameCount) / accum));
  frameCount = 0;
  accum = 0;
  if (targetText) targetText->SetText(lastFpsValueStr);
}

// The counters are kept across hiding, so an interval cut short goes on when the object is shown
// again.
void FpsCounter::ToggleVisibility() { gameObject().setActive(!gameObject().activeSelf()); }

namespace {
const engine::Reflect<FpsCounter, engine::Component> reflectFpsCounter{
    "FpsCounter", [](auto& r) {
      r.field("refreshRate", &FpsCounter::refreshRate)
          .field("targetText", &FpsCounter::targetText)
          .field("startVisible", &FpsCounter::startVisible)
          .operation("ToggleVisibility", &FpsCounter::ToggleVisibility);
    }};
}  // namespace

}  // namespace VORN::OndraToolkit
