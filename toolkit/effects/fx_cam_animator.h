#pragma once
// The main camera's receiver of effect triggers: effects name an animation (a shake, a
// flash) and this component's animator plays it.

#include <string>

#include "engine/core/component.h"
#include "engine/anim/animator.h"

namespace VORN::OndraToolkit {

class FXCamAnimator : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;  // authored

  // Sets the named trigger on the animator; nothing without one.
  void Trigger(const std::string& trigger);
};

}  // namespace VORN::OndraToolkit
