/*
 * Turns an upgrade's saved level into the price of its next level and into the multipliers and
 * damage that play uses. Prices come from the authored list first, then from a constant step up to
 * a ceiling. Each effect function answers with its neutral value 1 unless the upgrade has that
 * effect, so a caller can combine all upgrades without looking at their kind. The checks at the
 * end reject bad authored values on load.
 */
#include "game/meta/upgrade_def.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"
#include "game/core/core_def.h"

namespace {
// No price beyond this: a save far past any play stays within 32 bits of coins per level.
constexpr std::int64_t kMaxPrice = 2'000'000'000;
}  // namespace

std::int64_t UpgradeDef::PriceAfter(std::int64_t level) const {
  if (level < 0) level = 0;
  if (level < MaxLevel()) return prices[static_cast<std::size_t>(level)];
  if (HasTopLevel() || prices.empty()) return -1;
  // With prices {10, 20} and a step of 5, level 2 gives beyond = 1 and costs 25, level 3 costs 30.
  // The step is above 0 here, so the division is defined, and its cap keeps the product from
  // overflowing for a huge level.
  const std::int64_t beyond = std::min<std::int64_t>(level - MaxLevel() + 1, kMaxPrice / priceStep);
  return std::min(kMaxPrice, prices.back() + beyond * priceStep);
}

std::int64_t UpgradeDef::EffectLevel(std::int64_t level) const {
  return HasTopLevel() ? std::min<std::int64_t>(level, MaxLevel()) : level;
}

// The rate grows linearly, so the cooldown is its reciprocal: 0.25 per level at level 4 doubles
// the rate and gives 0.5.
float UpgradeDef::CooldownScale(std::int64_t level) const {
  if (effect != UpgradeEffect::FIRE_RATE || level <= 0) return 1.0f;
  return 1.0f / (1.0f + static_cast<float>(EffectLevel(level)) * effectPerLevel);
}

int UpgradeDef::Damages(std::int64_t level) const {
  if (effect != UpgradeEffect::DAMAGE || level <= 0) return 1;
  const float extra = static_cast<float>(EffectLevel(level)) * effectPerLevel;
  // The total is rounded, not each level: at 0.5 per level, level 3 gives 1.5, rounded to 2, so 3
  // damage.
  return 1 + static_cast<int>(std::lround(extra));
}

float UpgradeDef::ChargeScale(std::int64_t level) const {
  if (effect != UpgradeEffect::SPECIAL_CHARGE || level <= 0) return 1.0f;
  return 1.0f + static_cast<float>(EffectLevel(level)) * effectPerLevel;
}

namespace {
// Past this a level's damage no longer fits the rounding to whole HP.
constexpr float kMaxEffectPerLevel = 100;

void checkUpgradeDef(const UpgradeDef& upgrade, engine::LoadContext& ctx) {
  // The negated form also rejects NaN. The default of 0 fails as well, so the value has to be
  // authored.
  if (!(upgrade.effectPerLevel > 0 && upgrade.effectPerLevel <= kMaxEffectPerLevel))
    ctx.failAt("effectPerLevel", "must be greater than 0 and at most " + DefNumber(kMaxEffectPerLevel) + ", got " +
                                     DefNumber(upgrade.effectPerLevel));
  for (std::size_t i = 0; i < upgrade.prices.size(); ++i)
    if (upgrade.prices[i] <= 0)
      ctx.failAt("prices[" + std::to_string(i) + "]",
                 "must be greater than 0, got " + std::to_string(upgrade.prices[i]));
}

// The bool exists only so that its initialiser registers the enumeration's names during static
// initialisation.
const bool reflectUpgradeEffect = [] {
  engine::reflectEnum<UpgradeEffect>("UpgradeEffect", {{"FIRE_RATE", UpgradeEffect::FIRE_RATE},
                                                       {"DAMAGE", UpgradeEffect::DAMAGE},
                                                       {"SPECIAL_CHARGE", UpgradeEffect::SPECIAL_CHARGE}});
  return true;
}();

const engine::Reflect<UpgradeDef> reflectUpgradeDef{
    "UpgradeDef", [](auto& r) {
      r.field("id", &UpgradeDef::id)
          .field("nameKey", &UpgradeDef::nameKey)
          .field("effect", &UpgradeDef::effect)
          .field("effectPerLevel", &UpgradeDef::effectPerLevel)
          .field("prices", &UpgradeDef::prices, engine::FieldRule::Required)
          .field("priceStep", &UpgradeDef::priceStep, engine::FieldRule::NonNegative)
          .validate(&checkUpgradeDef);
    }};
}  // namespace
