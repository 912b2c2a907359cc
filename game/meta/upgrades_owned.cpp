/*
 * Replays the levels before levelIdx in order: each adds its coins, then a loop spends what it can
 * before the next level is counted. Coins left over carry on. The entries of owned.levels follow
 * meta.upgrades, so one index serves both.
 */
#include "game/meta/upgrades_owned.h"

#include "game/core/core_currencies_controller.h"
#include "game/core/core_def.h"
#include "game/core/section.h"

int SectionsOfLevel(const CoreDef& core, std::int64_t levelIdx) {
  if (core.levels.empty()) return 0;
  const LevelDef& level = core.GetLevel(levelIdx);
  // sectionCount is already the whole total, while the forced list is not: three forced sections
  // with an initial and a final one make 5.
  if (level.forcedSections.empty()) return level.sectionCount;
  return static_cast<int>(level.forcedSections.size()) + (core.initialSection ? 1 : 0) + (core.finalSection ? 1 : 0);
}

OwnedUpgrades UpgradesOwnedAt(const CoreDef& core, const MetaDef& meta, std::int64_t levelIdx) {
  CoreCurrenciesController coins;
  coins.Setup(core.currencies);
  OwnedUpgrades owned;
  for (const UpgradeDef& upgrade : meta.upgrades) owned.levels.emplace_back(upgrade.id, 0);
  for (std::int64_t won = 0; won < levelIdx; ++won) {
    owned.coinsLeft += static_cast<std::int64_t>(SectionsOfLevel(core, won)) * core.currencies.sectionCleared +
                       coins.LevelWinCurrencies(won);
    // Each pass raises one level or stops. With 120 coins and price lists of 50, 100 and of 60, it
    // buys at 50, then at 60, and keeps 10.
    while (true) {
      std::size_t cheapest = meta.upgrades.size();
      std::int64_t price = 0;
      for (std::size_t i = 0; i < meta.upgrades.size(); ++i) {
        const std::int64_t next = meta.upgrades[i].PriceAfter(owned.levels[i].second);
        // Until a candidate is found, price means nothing and is not compared. On equal prices the
        // earlier upgrade stays.
        if (next < 0 || next > owned.coinsLeft || (cheapest < meta.upgrades.size() && next >= price)) continue;
        cheapest = i;
        price = next;
      }
      if (cheapest == meta.upgrades.size()) break;
      owned.coinsLeft -= price;
      ++owned.levels[cheapest].second;
    }
  }
  return owned;
}
