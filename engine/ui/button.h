#pragma once
// Buttons: a click (press and release on the same button) raises onClick while the button
// is interactable.

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable, public PointerClickHandler {
 public:
  Event<> onClick;

  // Raises onClick when interactable, as a click does.
  void press();
  void onPointerClick(const PointerEventData& data) override;
};

}  // namespace engine
