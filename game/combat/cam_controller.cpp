/*
 * Copies the followed transform's position and rotation onto the rig in lateUpdate, without
 * smoothing. Setup chooses the target and can be called again to switch it; while there is none,
 * the rig stays where it is.
 */
#include "game/combat/cam_controller.h"

#include "engine/core/reflection.h"

void CamController::Setup(engine::Transform* target) {
  followTarget = target;
  // The rotation is not taken until the next lateUpdate. A null target ends the following.
  if (target) transform().setPosition(target->position());
}

void CamController::lateUpdate() {
  engine::Transform* target = followTarget.get();
  if (!target) return;
  transform().setPositionAndRotation(target->position(), target->rotation());
}

namespace {
const engine::Reflect<CamController, engine::Component> reflectCamController{"CamController", [](auto& r) {
                                                                               r.field("cam", &CamController::cam)
                                                                                   .field("smoothTime",
                                                                                          &CamController::smoothTime)
                                                                                   .field("anim", &CamController::anim);
                                                                             }};
}  // namespace
