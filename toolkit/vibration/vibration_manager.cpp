/*
 * Filters vibration requests by an enabled switch, then by time and strength against the last one
 * accepted, and passes the survivors to the Android bridge. The record of that last request is
 * kept per thread, so requests on different threads do not hold each other back. Disabled and
 * dropped requests leave it untouched.
 */
#include "toolkit/vibration/vibration_manager.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "toolkit/vibration/android_vibration_manager.h"

namespace VORN::OndraToolkit::Vibration {
namespace {

const char* typeName(VibrationManager::VibrationType type) {
  switch (type) {
    case VibrationManager::VibrationType::SMALL:
      return "SMALL";
    case VibrationManager::VibrationType::MEDIUM:
      return "MEDIUM";
    case VibrationManager::VibrationType::BIG:
      return "BIG";
  }
  // Reached only by a value outside the enumerators, which would log as an empty name.
  return "";
}

}  // namespace

void VibrationManager::Vibrate(VibrationType type) {
  if (!Enabled) {
    if (LogEnabled) engine::logInfo("Vibration disabled");
    return;
  }
  const float now = engine::Time::time();
  const float elapsed = now - lastVibrationFrameTime;
  // With a delay of 0.1 and a MEDIUM at 10.00, a SMALL or MEDIUM at 10.05 is dropped but a BIG
  // passes. The initial time of -1 lets a first request at time 0 through, as elapsed is then 1.
  if (elapsed < MinDelay && lastVibrationType >= type) {
    if (LogEnabled)
      engine::logInfo(fmt::format("Vibration ignored (lower or equal type {0} / {1} and delay not done {2}) ",
                                  typeName(type), typeName(lastVibrationType), elapsed));
    return;
  }
  // Recorded before the bridge call, so a request whose Android call throws still holds back
  // weaker or equal ones.
  lastVibrationFrameTime = now;
  lastVibrationType = type;
  switch (type) {
    case VibrationType::SMALL:
      AndroidVibrationManager::CreateOneShot(AndroidSmallLen, AndroidSmallAmplitude);
      break;
    case VibrationType::MEDIUM:
      AndroidVibrationManager::CreateOneShot(AndroidMediumLen, AndroidMediumAmplitude);
      break;
    case VibrationType::BIG:
      AndroidVibrationManager::CreateOneShot(AndroidBigLen, AndroidBigAmplitude);
      break;
  }
  if (LogEnabled) engine::logInfo(std::string("Vibrate ") + typeName(type));
}

namespace {
// Initialising this constant runs the enum registration during static initialisation; the returned
// true only supplies a value.
const bool reflectVibrationType = [] {
  engine::reflectEnum<VibrationManager::VibrationType>("VibrationType",
                                                       {{"SMALL", VibrationManager::VibrationType::SMALL},
                                                        {"MEDIUM", VibrationManager::VibrationType::MEDIUM},
                                                        {"BIG", VibrationManager::VibrationType::BIG}});
  return true;
}();
const engine::Reflect<VibrationManager, engine::Component> reflectVibrationManager{"VibrationManager", [](auto&) {}};
}  // namespace

}  // namespace VORN::OndraToolkit::Vibration
