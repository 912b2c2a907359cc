#pragma once
// Makes the screen orientation follow the device's auto-rotate setting: on each focus
// gain it asks Android for the system setting "accelerometer_rotation" and allows all
// four orientations when it is on, none when it is off, under automatic rotation.

#include "engine/core/component.h"

namespace VORN::OndraToolkit {

class ScreenAutorotation : public engine::Component {
 public:
  void onApplicationFocus(bool focused) override;

 private:
  static bool IsDeviceAutoRotateOn();
};

}  // namespace VORN::OndraToolkit
