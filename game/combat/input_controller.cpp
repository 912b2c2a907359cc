/*
 * Follows one finger from its first contact to its lift or cancellation and forwards each phase.
 * While no finger is held it searches for a fresh touch; after that it looks the same finger up by
 * id every frame. The receiver is asked of core for each call, so when the game state changes
 * during a hold, the later phases go to the new receiver.
 */
#include "game/combat/input_controller.h"

#include "engine/core/reflection.h"
#include "engine/input/input.h"
#include "game/combat/inputs_listener.h"
#include "game/core/core_controller.h"
#include "toolkit/ui/ui_utils.h"

const engine::Touch* InputController::FreshPlayfieldTouch() {
  const engine::InputState& input = engine::Input::state();
  for (int i = 0; i < input.touchCount(); ++i) {
    const engine::Touch& touch = input.touch(i);
    // The UI raycast only runs when a touch starts.
    if (touch.phase == engine::TouchPhase::Began && !VORN::OndraToolkit::UIUtils::IsInputBlocked(touch.position))
      return &touch;
  }
  return nullptr;
}

IInputsListener* InputController::Listener() const { return core ? core->GetCurrentInputsListener() : nullptr; }

void InputController::update() {
  if (!core) return;
  if (!downValid) {
    const engine::Touch* touch = FreshPlayfieldTouch();
    if (!touch) return;
    finger_ = touch->fingerId;
    downValid = true;
    // The finger is held even when there is no listener, so one that appears later can receive
    // InputMove or InputUp without an InputDown.
    if (IInputsListener* listener = Listener()) listener->InputDown({touch->position.x, touch->position.y, 0});
    return;
  }
  const engine::Touch* touch = engine::Input::state().findTouch(finger_);
  // A held finger absent from the input state counts as cancelled; otherwise downValid would stay
  // set and block every new touch.
  const engine::TouchPhase phase = touch ? touch->phase : engine::TouchPhase::Canceled;
  if (phase == engine::TouchPhase::Moved || phase == engine::TouchPhase::Stationary) {
    if (IInputsListener* listener = Listener()) listener->InputMove({touch->position.x, touch->position.y, 0});
  } else if (phase == engine::TouchPhase::Ended) {
    downValid = false;
    if (IInputsListener* listener = Listener()) listener->InputUp();
  } else if (phase == engine::TouchPhase::Canceled) {
    // The platform took the touch away (focus lost, a call): no lift will follow.
    downValid = false;
    if (IInputsListener* listener = Listener()) listener->InputCancel();
  }
}

namespace {
const engine::Reflect<InputController, engine::Component> reflectInputController{
    "InputController", [](auto& r) { r.field("core", &InputController::core); }};
}  // namespace
