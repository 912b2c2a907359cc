/*
 * Forwards haptic requests to the native plug-in, with the build target deciding at compile time
 * whether the method bodies contain the native calls. Other builds never reference those symbols,
 * so they link without the plug-in.
 */
#include "toolkit/vibration/ios_taptic_manager.h"

#include "engine/core/reflection.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#if defined(__APPLE__) && TARGET_OS_IPHONE
// Both tests are needed because macOS also defines __APPLE__ but must take the other branch.
#define SA_IOS_TAPTIC 1
#else
#define SA_IOS_TAPTIC 0
#endif

namespace VORN::OndraToolkit::Vibration {

void IosTapticManager::Notification([[maybe_unused]] NotificationFeedback feedback) {
#if SA_IOS_TAPTIC
  // The enumerator's number crosses the C boundary, so renumbering the enum changes what the
  // plug-in receives.
  _ondraTapticNotification(static_cast<int>(feedback));
#endif
}

void IosTapticManager::Impact([[maybe_unused]] ImpactFeedback feedback) {
#if SA_IOS_TAPTIC
  _ondraTapticImpact(static_cast<int>(feedback));
#endif
}

void IosTapticManager::Selection() {
#if SA_IOS_TAPTIC
  _ondraTapticSelection();
#endif
}

bool IosTapticManager::IsSupport() {
#if SA_IOS_TAPTIC
  return _ondraTapticIsSupport();
#else
  return false;
#endif
}

namespace {
const engine::Reflect<IosTapticManager, engine::Component> reflectIosTapticManager{"IosTapticManager", [](auto&) {}};
}  // namespace

}  // namespace VORN::OndraToolkit::Vibration
