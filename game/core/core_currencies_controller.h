#pragma once
// Coins won in the current level, owned by the core controller. Nothing in play wins coins
// yet: WinCurrency and MultiplyCurrencies are the way in for a source of coins.

#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/transform.h"
#include "game/core/core_def.h"

class CoreCurrenciesController {
 public:
  const CoreCurrenciesDef& Def() const { return def_; }
  std::int32_t CurrenciesWon() const { return currenciesWon_; }
  bool CurrenciesMultiplied() const { return currenciesMultiplied_; }

  // Count won, and where it was won (the coin display flies coins from there).
  engine::Event<std::int32_t, engine::Transform*> onWinCurrencies;
  engine::Event<> onMultiplyCurrencies;

  void Setup(const CoreCurrenciesDef& def) { def_ = def; }
  // Clears the multiplied flag, then the coins won; raises nothing.
  void Reset();
  void WinCurrency(std::int32_t count, engine::Transform* from);
  // Once per level: announces (multiplier - 1) x the coins won as one more win.
  void MultiplyCurrencies(engine::Transform* from);

 private:
  CoreCurrenciesDef def_;
  std::int32_t currenciesWon_ = 0;
  bool currenciesMultiplied_ = false;
};
