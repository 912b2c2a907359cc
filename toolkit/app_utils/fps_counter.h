#pragma once
// A debug overlay: the frame rate as a whole number, averaged over refreshRate seconds of
// real time. Hidden at start unless startVisible; a hidden counter stops counting.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "toolkit/ui/text_wrapper.h"

namespace VORN::OndraToolkit {

class FpsCounter : public engine::Component {
 public:
  // Authored.
  float refreshRate = 1;
  engine::Ref<TextWrapper> targetText;
  bool startVisible = false;

  int frameCount = 0;
  float accum = 0;  // unscaled seconds summed in the current interval
  std::string lastFpsValueStr;

  void ToggleVisibility();

  void start() override;
  void update() override;
};

}  // namespace VORN::OndraToolkit
