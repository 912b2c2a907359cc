#pragma once
// Puts one boss into the level's last section: of the bosses authored (inactive) under the
// section, the one at the level index modulo their count is grown for that level and
// activated as the section is created, before the section sets up its enemies. The others
// stay inactive, so the section ignores them.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class Boss;

class BossPicker : public engine::Component {
 public:
  // Authored.
  std::vector<engine::Ref<Boss>> bosses;

  // The boss a level index gets; nullptr without bosses.
  Boss* BossFor(std::int64_t levelIdx) const;

  void awake() override;
};
