#pragma once
// The iOS haptics counterpart of the Android bridge. Only iOS builds reach the haptics
// plug-in; everywhere else the operations do nothing and IsSupport is false.

#include "engine/core/component.h"

// Native entry points of the iOS haptics plug-in (linked into iOS builds only).
extern "C" {
void _ondraTapticNotification(int type);
void _ondraTapticSelection();
void _ondraTapticImpact(int style);
bool _ondraTapticIsSupport();
}

namespace VORN::OndraToolkit::Vibration {

enum class NotificationFeedback { Success = 0, Warning = 1, Error = 2 };
enum class ImpactFeedback { Light = 0, Medium = 1, Heavy = 2 };

class IosTapticManager : public engine::Component {
 public:
  static void Notification(NotificationFeedback feedback);
  static void Impact(ImpactFeedback feedback);
  static void Selection();
  static bool IsSupport();
};

}  // namespace VORN::OndraToolkit::Vibration
