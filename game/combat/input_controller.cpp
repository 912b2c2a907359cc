/*
 * Translates the phase of the first touch into at most one listener call per frame. downValid is
 * the gate: it opens when a touch starts clear of the UI, and moves, lifts and cancels pass only
 * while it is open. The listener is asked for again at each event, so a change of game state
 * during a touch sends the rest of it to the new receiver, which may not have seen its start.
 */
#include "game/combat/input_controller.h"

#include <optional>

#include "engine/core/reflection.h"
#include "engine/input/input.h"
#include "game/combat/inputs_listener.h"
#include "game/core/core_controller.h"
#include "toolkit/ui/ui_utils.h"

namespace {
// The phase of touch 0, if there is a touch.
std::optional<engine::TouchPhase> firstTouchPhase() {
  if (engine::Input::touchCount() == 0) return std::nullopt;
  return engine::Input::getTouch(0).phase;
}
}  // namespace

glm::vec2 InputController::GetTouchPos() {
  // Zero is also a real screen position, so update uses the result only after a phase test has
  // shown that a touch exists.
  return engine::Input::touchCount() > 0 ? engine::Input::getTouch(0).position : glm::vec2(0.0f);
}

// An empty optional equals no phase, so this and the other phase tests are false without a touch.
bool InputController::TouchDown() { return firstTouchPhase() == engine::TouchPhase::Began; }

bool InputController::TouchHold() {
  const auto phase = firstTouchPhase();
  return phase == engine::TouchPhase::Moved || phase == engine::TouchPhase::Stationary;
}

bool InputController::TouchUp() { return firstTouchPhase() == engine::TouchPhase::Ended; }

bool InputController::TouchCancel() { return firstTouchPhase() == engine::TouchPhase::Canceled; }

void InputController::update() {
  CoreController* owner = core.get();
  if (!owner) return;
  const glm::vec2 position = GetTouchPos();
  // Began phase first: the UI raycast only runs when a touch starts.
  if (TouchDown() && !VORN::OndraToolkit::UIUtils::IsInputBlocked(position)) {
    if (IInputsListener* listener = owner->GetCurrentInputsListener()) listener->InputDown({position.x, position.y, 0});
    // Set even when there is no listener, so one that appears during the touch still gets its
    // moves and its end.
    downValid = true;
    return;
  }
  // A touch that began on the UI leaves the gate closed, so sliding onto the playfield does not
  // start steering.
  if (!downValid) return;
  if (TouchHold()) {
    if (IInputsListener* listener = owner->GetCurrentInputsListener()) listener->InputMove({position.x, position.y, 0});
  } else if (TouchUp()) {
    // Cleared with or without a listener, so the next touch must pass the UI test again.
    downValid = false;
    if (IInputsListener* listener = owner->GetCurrentInputsListener()) listener->InputUp();
  } else if (TouchCancel()) {
    // The platform took the touch away (focus lost, a call): no lift will follow.
    downValid = false;
    if (IInputsListener* listener = owner->GetCurrentInputsListener()) listener->InputCancel();
  }
}

namespace {
const engine::Reflect<InputController, engine::Component> reflectInputController{
    "InputController", [](auto& r) { r.field("core", &InputController::core); }};
}  // namespace
