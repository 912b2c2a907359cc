/*
 * Copies the main camera's rotation onto the object at each update; while there is no main camera
 * the object keeps the rotation it had.
 */
#include "toolkit/effects/facing_camera.h"

#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace VORN::OndraToolkit {

void FacingCamera::update() {
  if (const engine::Camera* camera = engine::Camera::main()) transform().setRotation(camera->transform().rotation());
}

namespace {
const engine::Reflect<FacingCamera, engine::Component> reflectFacingCamera{"FacingCamera", [](auto&) {}};
}  // namespace

}  // namespace VORN::OndraToolkit
