#pragma once
// Coins won in the current level, owned by the core controller. The coin rewards win them at
// each cleared section and for the won level (LevelWinCurrencies); the victory screen's
// rewarded video multiplies them once.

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
  // The authored coins for winning level `levelIdx` (0-based), never negative.
  std::int32_t LevelWinCurrencies(std::int64_t levelIdx) const;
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
