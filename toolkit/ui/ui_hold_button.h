#pragma once
// A press-and-hold control: onHold is raised once a press has lasted strictly longer than
// holdDuration (game time), at most once per press.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/pointer_events.h"

namespace VORN::OndraToolkit::UI {

class UIHoldButton : public engine::Component, public engine::PointerDownHandler, public engine::PointerUpHandler {
 public:
  // Authored.
  float holdDuration = 0;
  engine::Event<> onHold;

  float holdTime = -1;  // game time of the press; -1 when not pressed

  void OnPointerDown(const engine::PointerEventData& eventData);
  void OnPointerUp(const engine::PointerEventData& eventData);

  void onPointerDown(const engine::PointerEventData& eventData) override { OnPointerDown(eventData); }
  void onPointerUp(const engine::PointerEventData& eventData) override { OnPointerUp(eventData); }
  void update() override;
};

}  // namespace VORN::OndraToolkit::UI
