#pragma once
// Selectables: the base of the controls. A selectable is interactable when its own flag is
// set, it is active and enabled, and no canvas group above it turns interaction off. It
// tracks whether the pointer is pressing it and is over it, so the drawing can show its
// state.

#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"

namespace engine {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
 public:
  bool interactable = true;

  bool isInteractable() const;
  void setInteractable(bool value) { interactable = value; }
  bool isPressed() const { return pressed_; }
  bool isHovered() const { return hovered_; }
  SelectionState state() const;

  void onPointerDown(const PointerEventData& data) override;
  void onPointerUp(const PointerEventData& data) override;
  void onPointerEnter(const PointerEventData& data) override;
  void onPointerExit(const PointerEventData& data) override;
  void onDisable() override;

 protected:
  Selectable() = default;

 private:
  bool pressed_ = false;
  bool hovered_ = false;
};

}  // namespace engine
