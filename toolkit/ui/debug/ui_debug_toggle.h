#pragma once
// Guards the hidden debug panel. Only in the editor (--dev, without lockInEditor) does one
// tap on the toggle open the content; elsewhere the toggle opens the password panel after
// tryOpenTapCount taps each within maxTryOpenDt of the previous (unscaled time), or after
// a long press on the hold button, and the content shows once the typed text equals the
// configured password. An empty password unlocks nothing.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/input_field.h"
#include "toolkit/ui/ui_hold_button.h"

namespace VORN::OndraToolkit::UI {

class UIDebugToggle : public engine::Component {
 public:
  // Authored.
  engine::Ref<engine::CanvasGroup> debugToggle;  // the toggle control; its object may carry a button
  engine::Ref<engine::GameObject> nonLockedPanel;
  engine::Ref<engine::GameObject> lockedPanel;
  bool lockInEditor = false;
  int tryOpenTapCount = 4;
  float maxTryOpenDt = 0.25f;
  engine::Ref<engine::GameObject> passwordPanel;
  std::string password;  // set with the content; never built in
  engine::Ref<UIHoldButton> holdUnlockButton;
  engine::Ref<engine::InputField> passInput;
  engine::Ref<engine::Button> passSumbitButton;
  bool forceUnlockHideToggle = false;

  bool passwordLocked = true;
  float lastTryOpenTime = 0;  // unscaled seconds
  int tryOpenCount = 0;
  bool isVisible = false;

  void SetEnabled(bool enabled);
  void ToggleClicked();
  void SubmitPassword();

  void awake() override;

 private:
  template <typename Fn>
  auto Guarded(Fn fn);
};

}  // namespace VORN::OndraToolkit::UI
