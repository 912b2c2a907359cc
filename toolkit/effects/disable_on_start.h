#pragma once
// Hides its object before its first frame: the object and its children are created (and
// awoken) active, then switched off.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace VORN::OndraToolkit {

class DisableOnStart : public engine::Component {
 public:
  void start() override { gameObject().setActive(false); }
};

}  // namespace VORN::OndraToolkit
