/*
 * Routes taps, a long press and submitted text into SetEnabled, which picks the panels to show
 * from passwordLocked. Creation sets the lock, applies the hidden state and then subscribes to the
 * controls. A tap hides a visible panel, opens an unlocked one at once, and otherwise adds to a
 * count. A matching password clears the lock and calls SetEnabled again, so the content replaces
 * the password panel.
 */
#include "toolkit/ui/debug/ui_debug_toggle.h"

#include "engine/system/application.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"

namespace VORN::OndraToolkit::UI {

// A listener for the controls' events that does nothing once this component is gone.
template <typename Fn>
auto UIDebugToggle::Guarded(Fn fn) {
  // The listener takes and drops whatever arguments an event passes, so one helper fits the click,
  // hold and end-of-edit events.
  return [self = engine::Ref<UIDebugToggle>(this), fn](auto&&...) {
    if (self) fn(*self);
  };
}

void UIDebugToggle::awake() {
  // The lock has to be settled before SetEnabled, which reads it to choose the panels and the
  // toggle's alpha.
  passwordLocked = !(engine::Application::isEditor() && !lockInEditor);
  SetEnabled(false);
  if (debugToggle)
    if (auto* button = debugToggle->getComponent<engine::Button>())
      button->onClick.subscribe(Guarded([](UIDebugToggle& t) { t.ToggleClicked(); }));
  if (passSumbitButton) passSumbitButton->onClick.subscribe(Guarded([](UIDebugToggle& t) { t.SubmitPassword(); }));
  if (holdUnlockButton) holdUnlockButton->onHold.subscribe(Guarded([](UIDebugToggle& t) { t.SetEnabled(true); }));
  if (passInput) passInput->onEndEdit.subscribe(Guarded([](UIDebugToggle& t) { t.SubmitPassword(); }));
}

void UIDebugToggle::SetEnabled(bool enabled) {
  if (lockedPanel) lockedPanel->setActive(enabled && !passwordLocked);
  if (passwordPanel) passwordPanel->setActive(enabled && passwordLocked);
  if (nonLockedPanel) nonLockedPanel->setActive(enabled);
  // Only the alpha changes and the toggle's object stays active, because the taps that
  // ToggleClicked counts arrive while it is invisible.
  if (debugToggle) debugToggle->alpha = (enabled || (!passwordLocked && !forceUnlockHideToggle)) ? 1.0f : 0.0f;
  isVisible = enabled;
}

void UIDebugToggle::ToggleClicked() {
  if (isVisible) return SetEnabled(false);
  if (!passwordLocked) return SetEnabled(true);
  const float now = engine::Time::unscaledTime();
  // The gap is measured from the previous tap, not the first. With the defaults, taps at 10.0,
  // 10.2, 10.4 and 10.6 count 1, 2, 3, 4 and the fourth opens the panel; had the last come at
  // 10.8, the count would restart at 1.
  tryOpenCount = now - lastTryOpenTime > maxTryOpenDt ? 1 : tryOpenCount + 1;
  lastTryOpenTime = now;
  if (tryOpenCount >= tryOpenTapCount) SetEnabled(true);
}

// A text that does not match changes nothing, so the password panel stays up for another try. Both
// the button and the end of editing lead here, and a repeated match just sets the same state
// again.
void UIDebugToggle::SubmitPassword() {
  if (!passInput || password.empty() || passInput->text != password) return;
  passwordLocked = false;
  SetEnabled(true);
}

namespace {
const engine::Reflect<UIDebugToggle, engine::Component> reflectUIDebugToggle{
    "UIDebugToggle", [](auto& r) {
      r.field("debugToggle", &UIDebugToggle::debugToggle)
          .field("nonLockedPanel", &UIDebugToggle::nonLockedPanel)
          .field("lockedPanel", &UIDebugToggle::lockedPanel)
          .field("lockInEditor", &UIDebugToggle::lockInEditor)
          .field("tryOpenTapCount", &UIDebugToggle::tryOpenTapCount)
          .field("maxTryOpenDt", &UIDebugToggle::maxTryOpenDt)
          .field("passwordPanel", &UIDebugToggle::passwordPanel)
          .field("password", &UIDebugToggle::password)
          .field("holdUnlockButton", &UIDebugToggle::holdUnlockButton)
          .field("passInput", &UIDebugToggle::passInput)
          .field("passSumbitButton", &UIDebugToggle::passSumbitButton)
          .field("forceUnlockHideToggle", &UIDebugToggle::forceUnlockHideToggle)
          .operation("SetEnabled", &UIDebugToggle::SetEnabled)
          .operation("ToggleClicked", &UIDebugToggle::ToggleClicked)
          .operation("SubmitPassword", &UIDebugToggle::SubmitPassword);
    }};
}  // namespace

}  // namespace VORN::OndraToolkit::UI
