#pragma once
// A group of toggles of which at most one is on (see toggle.h). Toggles join while they
// are active and enabled.

#include <vector>

#include "engine/core/component.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  // Whether a toggle of the group other than this one is on.
  bool anyOtherOn(const Toggle& toggle) const;
  const std::vector<Toggle*>& toggles() const { return toggles_; }

 private:
  friend class Toggle;
  void add(Toggle& toggle);
  void remove(Toggle& toggle);
  void turnOthersOff(const Toggle& on, bool notify);
  std::vector<Toggle*> toggles_;
};

}  // namespace engine
