/*
 * Holds the toggles that have joined and carries out the group's side of the one-on rule for
 * Toggle. The list has plain pointers without ownership, so a toggle must leave before it is
 * destroyed; Toggle leaves when it is disabled.
 */
#include "engine/ui/toggle_group.h"

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/ui/toggle.h"

namespace engine {

bool ToggleGroup::anyOtherOn(const Toggle& toggle) const {
  return std::any_of(toggles_.begin(), toggles_.end(), [&](const Toggle* t) { return t != &toggle && t->isOn; });
}

void ToggleGroup::add(Toggle& toggle) {
  if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) toggles_.push_back(&toggle);
}

void ToggleGroup::remove(Toggle& toggle) { std::erase(toggles_, &toggle); }

// Each toggle goes through its own setter, so its graphic and, with notify, its listeners follow.
// The caller must already be on, or the last one left on would refuse unless allowSwitchOff is
// set.
void ToggleGroup::turnOthersOff(const Toggle& on, bool notify) {
  // Listeners may change the group; walk by index.
  for (std::size_t i = 0; i < toggles_.size(); ++i) {
    if (toggles_[i] == &on) continue;
    if (notify)
      toggles_[i]->setIsOn(false);
    else
      toggles_[i]->setIsOnWithoutNotify(false);
  }
}

namespace {
const Reflect<ToggleGroup, Component> reflectToggleGroup{
    "ToggleGroup", [](auto& r) { r.field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }};
}  // namespace

}  // namespace engine
