/*
 * Records where a drag began and the orientation at that moment, then computes each target from
 * the whole offset since then, so moving the finger back undoes the turn. It rotates nothing
 * itself: its user reads the held and active states and applies the target. InputDown has to come
 * before InputMove, because it sets the base.
 */
#include "game/combat/fps_hold_inputs_handler.h"

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/math/conventions.h"

glm::vec3 FPSHoldInputsHandler::currentEuler() const { return transform().eulerAngles(); }

void FPSHoldInputsHandler::InputDown(glm::vec3 screenPosition) {
  isDown_ = true;
  downScreenPos = screenPosition;
  rotationOnDown = currentEuler();
}

void FPSHoldInputsHandler::InputMove(glm::vec3 screenPosition) {
  // Kept current even while steering is off, so SetActive can restart the drag from here.
  lastScreenPos = screenPosition;
  // With sensibility 30, dragging 200 pixels on a screen 2000 high turns 3 degrees.
  const glm::vec3 d =
      (screenPosition - downScreenPos) * (sensibility / static_cast<float>(engine::Input::screenHeight()));
  targetRotation_ = rotationOnDown + glm::vec3(-d.y, d.x, 0.0f);
  // Past straight up or down the view would turn over. The pitch read back on down comes in
  // [0, 360): signed first, then the drag, then the limit.
  targetRotation_.x = std::clamp(engine::deltaAngle(0.0f, rotationOnDown.x) - d.y, -MaxPitch, MaxPitch);
}

void FPSHoldInputsHandler::InputUp() { isDown_ = false; }

void FPSHoldInputsHandler::InputCancel() { isDown_ = false; }

void FPSHoldInputsHandler::SetActive(bool active) {
  isActive_ = active;
  if (active && isDown_) {
    downScreenPos = lastScreenPos;
    rotationOnDown = currentEuler();
  }
  // Drops the target of an earlier drag, which would otherwise be applied if steering resumed
  // before the next InputMove.
  targetRotation_ = currentEuler();
}

namespace {
const engine::Reflect<FPSHoldInputsHandler, engine::Component> reflectFPSHoldInputsHandler{
    "FPSHoldInputsHandler", [](auto& r) { r.field("sensibility", &FPSHoldInputsHandler::sensibility); }};
}  // namespace
