/*
 * Copies Android's auto-rotate setting into the screen settings when the application gains focus.
 * The setting is read in full before anything is written, so a read that throws leaves no
 * half-applied state.
 */
#include "toolkit/app_utils/screen_autorotation.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/system/application.h"
#include "sdk/android/android_bridge.h"

namespace VORN::OndraToolkit {

bool ScreenAutorotation::IsDeviceAutoRotateOn() {
  engine::AndroidBridge& bridge = engine::androidBridge();
  engine::AndroidObjectRef activity = bridge.currentActivity();
  const engine::AndroidObjectRef resolver = bridge.getContentResolver(activity);
  // The activity serves only to obtain the resolver, so its reference is dropped before the
  // settings query.
  activity.reset();
  // Exactly 1 counts as on; any other value reads as off.
  return bridge.settingsSystemGetInt(resolver, "accelerometer_rotation") == 1;
}

void ScreenAutorotation::onApplicationFocus(bool focused) {
  if (!focused) return;
  bool on = false;
  try {
    on = IsDeviceAutoRotateOn();
  } catch (const engine::AndroidError& e) {
    // The orientation stays as it is; the next focus gain asks again.
    engine::logError(std::string("Could not read the auto-rotate setting: ") + e.what(), this);
    return;
  }
  engine::ScreenSettings& screen = engine::Application::screen();
  screen.autorotateToPortrait = on;
  screen.autorotateToPortraitUpsideDown = on;
  screen.autorotateToLandscapeLeft = on;
  screen.autorotateToLandscapeRight = on;
  // Assigned whether the setting is on or off, so the four flags alone carry the difference.
  screen.orientation = engine::ScreenOrientation::AutoRotation;
}

namespace {
const engine::Reflect<ScreenAutorotation, engine::Component> reflectScreenAutorotation{"ScreenAutorotation",
                                                                                       [](auto&) {}};
}  // namespace

}  // namespace VORN::OndraToolkit
