#pragma once
// Toggles: an on/off switch flipped by a click while interactable. Its graphic (the
// checkmark) is enabled exactly while it is on. In a group, turning one toggle on turns
// the group's other toggles off, and unless the group allows switching off, the last toggle
// that is on cannot be turned off. Change isOn through setIsOn so that listeners, the
// group and the graphic hear of it. A disabled group has no effect.

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"

namespace engine {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler {
 public:
  bool isOn = false;
  Ref<Graphic> graphic;
  Ref<ToggleGroup> group;
  Event<bool> onValueChanged;

  // Raises onValueChanged when the state changes.
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);
  void setGroup(ToggleGroup* newGroup);

  void onPointerClick(const PointerEventData& data) override;
  void onEnable() override;
  void onDisable() override;

 private:
  void set(bool on, bool notify);
  void showGraphic();
  ToggleGroup* activeGroup() const;
  Ref<ToggleGroup> registeredGroup_;  // the group this toggle joined while enabled
};

}  // namespace engine
