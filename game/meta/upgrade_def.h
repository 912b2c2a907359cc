#pragma once
// One upgrade of the meta game, authored in the MetaDef: what it improves, by how much per
// level, and the price of each level in coins.

#include <cstdint>
#include <string>
#include <vector>

enum class UpgradeEffect : std::int32_t {
  FIRE_RATE = 0,       // shots per second grow by effectPerLevel of the base rate per level
  DAMAGE = 1,          // every shot takes effectPerLevel more HP per level (rounded)
  SPECIAL_CHARGE = 2,  // the special attack charges effectPerLevel faster per level
};

struct UpgradeDef {
  std::string id;       // the saved key's id
  std::string nameKey;  // locale key of its label
  UpgradeEffect effect = UpgradeEffect::FIRE_RATE;
  float effectPerLevel = 0;
  std::vector<int> prices;  // prices[n] buys level n + 1
  // Past the authored prices each level costs priceStep more than the one before it, with
  // no top level; 0 makes the list's size the top level.
  int priceStep = 0;

  bool HasTopLevel() const { return priceStep <= 0; }
  // The top level, or the authored prices' count when there is none.
  int MaxLevel() const { return static_cast<int>(prices.size()); }
  // The price of the level after `level`, or -1 when `level` is the top one.
  std::int64_t PriceAfter(std::int64_t level) const;
  // Weapon cooldown multiplier and damage per shot at `level` (1 and 1 when it does not apply).
  float CooldownScale(std::int64_t level) const;
  int Damages(std::int64_t level) const;
  // Special attack charge speed multiplier at `level` (1 when it does not apply).
  float ChargeScale(std::int64_t level) const;

 private:
  // The level whose effect applies: `level`, held at the top level when there is one.
  std::int64_t EffectLevel(std::int64_t level) const;
};
