/*
 * Forwards a trigger name from an effect to the animator set on this component. FX::PlayInternal
 * finds the component on the main camera and calls Trigger.
 */
#include "toolkit/effects/fx_cam_animator.h"

#include "engine/core/reflection.h"

namespace VORN::OndraToolkit {

void FXCamAnimator::Trigger(const std::string& trigger) {
  if (engine::Animator* a = animator.get()) a->setTrigger(trigger);
}

namespace {
const engine::Reflect<FXCamAnimator, engine::Component> reflectFXCamAnimator{
    "FXCamAnimator",
    [](auto& r) { r.field("animator", &FXCamAnimator::animator).operation("Trigger", &FXCamAnimator::Trigger); }};
}  // namespace

}  // namespace VORN::OndraToolkit
