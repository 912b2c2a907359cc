#pragma once
// Shows a toggle's "off" picture exactly while the toggle on the same object is off.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/toggle.h"

namespace VORN::OndraToolkit {

class UIToggleOffGraphic : public engine::Component {
 public:
  // Authored.
  engine::Ref<engine::Graphic> offGraphic;

  engine::Ref<engine::Toggle> toggle;  // found at creation

  void awake() override;
  void onDestroy() override;
  // For a toggle set without notifying, which raises no value change.
  void Refresh();

 private:
  engine::Subscription subscription_ = 0;
};

}  // namespace VORN::OndraToolkit
