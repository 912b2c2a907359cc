#pragma once
// Billboard: each frame the object takes the main camera's world rotation (it copies the
// camera's orientation rather than turning towards the camera's position).

#include "engine/core/component.h"

namespace VORN::OndraToolkit {

class FacingCamera : public engine::Component {
 public:
  void update() override;
};

}  // namespace VORN::OndraToolkit
