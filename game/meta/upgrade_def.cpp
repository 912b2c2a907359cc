#include "game/meta/upgrade_def.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"

std::int64_t UpgradeDef::PriceAfter(std::int64_t level) const {
  if (level < 0) level = 0;
  if (level >= MaxLevel()) return -1;
  return prices[static_cast<std::size_t>(level)];
}

float UpgradeDef::CooldownScale(std::int64_t level) const {
  if (effect != UpgradeEffect::FIRE_RATE || level <= 0) return 1.0f;
  return 1.0f / (1.0f + static_cast<float>(std::min<std::int64_t>(level, MaxLevel())) * effectPerLevel);
}

int UpgradeDef::Damages(std::int64_t level) const {
  if (effect != UpgradeEffect::DAMAGE || level <= 0) return 1;
  const float extra = static_cast<float>(std::min<std::int64_t>(level, MaxLevel())) * effectPerLevel;
  return 1 + static_cast<int>(std::lround(extra));
}

float UpgradeDef::ChargeScale(std::int64_t level) const {
  if (effect != UpgradeEffect::SPECIAL_CHARGE || level <= 0) return 1.0f;
  return 1.0f + static_cast<float>(std::min<std::int64_t>(level, MaxLevel())) * effectPerLevel;
}

namespace {
const bool reflectUpgradeEffect = [] {
  engine::reflectEnum<UpgradeEffect>("UpgradeEffect", {{"FIRE_RATE", UpgradeEffect::FIRE_RATE},
                                                       {"DAMAGE", UpgradeEffect::DAMAGE},
                                                       {"SPECIAL_CHARGE", UpgradeEffect::SPECIAL_CHARGE}});
  return true;
}();

const engine::Reflect<UpgradeDef> reflectUpgradeDef{"UpgradeDef", [](auto& r) {
                                                      r.field("id", &UpgradeDef::id)
                                                          .field("nameKey", &UpgradeDef::nameKey)
                                                          .field("effect", &UpgradeDef::effect)
                                                          .field("effectPerLevel", &UpgradeDef::effectPerLevel)
                                                          .field("prices", &UpgradeDef::prices);
                                                    }};
}  // namespace
