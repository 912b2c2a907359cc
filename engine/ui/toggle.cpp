/*
 * Switches a toggle on and off in step with its group, graphic and listeners. Clicks and setters
 * end in set(), which applies the group's rule, stores the state, updates the graphic, turns the
 * others off and notifies last. Membership is held in registeredGroup_, apart from the configured
 * group, and ends when the toggle is disabled.
 */
#include "engine/ui/toggle.h"

#include "engine/core/reflection.h"
#include "engine/ui/graphic.h"
#include "engine/ui/toggle_group.h"

namespace engine {

ToggleGroup* Toggle::activeGroup() const {
  ToggleGroup* g = registeredGroup_.get();
  return g && g->isActiveAndEnabled() ? g : nullptr;
}

void Toggle::set(bool on, bool notify) {
  ToggleGroup* g = activeGroup();
  // Turning off the group's last toggle that is on becomes a request for on, so the next line
  // returns without an event.
  if (!on && g && !g->allowSwitchOff && !g->anyOtherOn(*this)) on = true;
  if (isOn == on) return;
  isOn = on;
  showGraphic();
  // isOn is already stored, so the others, told to turn off, find this one on and the rule above
  // lets them.
  if (on && g) g->turnOthersOff(*this, notify);
  if (notify) onValueChanged.invoke(isOn);
}

void Toggle::setIsOn(bool on) { set(on, true); }
void Toggle::setIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::setGroup(ToggleGroup* newGroup) {
  if (ToggleGroup* old = registeredGroup_.get()) old->remove(*this);
  registeredGroup_.reset();
  group = newGroup;
  // While disabled only the choice is stored; onEnable passes it back in here to join.
  if (!newGroup || !isActiveAndEnabled()) return;
  registeredGroup_ = newGroup;
  newGroup->add(*this);
}

void Toggle::showGraphic() {
  if (Graphic* g = graphic.get()) g->setEnabled(isOn);
}

void Toggle::onPointerClick(const PointerEventData&) {
  if (isInteractable()) setIsOn(!isOn);
}

void Toggle::onEnable() {
  setGroup(group.get());
  showGraphic();
}

void Toggle::onDisable() {
  Selectable::onDisable();
  if (ToggleGroup* old = registeredGroup_.get()) old->remove(*this);
  registeredGroup_.reset();
}

namespace {
const Reflect<Toggle, Selectable> reflectToggle{"Toggle", [](auto& r) {
                                                  r.field("isOn", &Toggle::isOn)
                                                      .field("graphic", &Toggle::graphic)
                                                      .field("group", &Toggle::group)
                                                      .field("onValueChanged", &Toggle::onValueChanged)
                                                      .operation("SetIsOn", &Toggle::setIsOn);
                                                }};
}  // namespace

}  // namespace engine
