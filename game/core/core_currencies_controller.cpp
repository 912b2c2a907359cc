/*
 * Counts the coins won in a level and reports each gain through onWinCurrencies, where
 * AppController banks it. Reset starts the count again, and MultiplyCurrencies, which takes effect
 * once per Reset, sends its extra coins through WinCurrency. LevelWinCurrencies only computes a
 * reward and leaves the count alone.
 */
#include "game/core/core_currencies_controller.h"

#include <algorithm>
#include <limits>

namespace {
// 32-bit arithmetic that wraps like the counters it models, without overflow.
std::int32_t wrap(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }
}  // namespace

std::int32_t CoreCurrenciesController::LevelWinCurrencies(std::int64_t levelIdx) const {
  // Saturates at the 64-bit limits (far levels of a large per-level bonus) before the clamp.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  const std::int64_t perLevel = def_.levelWinPerLevel;
  std::int64_t coins = 0;
  // On overflow the signs of the factors tell which limit the true product lies beyond.
  if (__builtin_mul_overflow(perLevel, levelIdx, &coins)) coins = (perLevel < 0) == (levelIdx < 0) ? kMax : kMin;
  if (__builtin_add_overflow(coins, static_cast<std::int64_t>(def_.levelWinBase), &coins))
    coins = def_.levelWinBase > 0 ? kMax : kMin;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(coins, 0, std::numeric_limits<std::int32_t>::max()));
}

void CoreCurrenciesController::Reset() {
  currenciesMultiplied_ = false;
  currenciesWon_ = 0;
}

void CoreCurrenciesController::WinCurrency(std::int32_t count, engine::Transform* from) {
  currenciesWon_ = wrap(static_cast<std::int64_t>(currenciesWon_) + count);
  onWinCurrencies.invokeIfAny(count, from);
}

void CoreCurrenciesController::MultiplyCurrencies(engine::Transform* from) {
  if (currenciesMultiplied_) return;
  // Only the difference is added, as the coins already won are counted: 40 coins with a multiplier
  // of 3 add 80 and make 120.
  WinCurrency(wrap((static_cast<std::int64_t>(def_.currencyMultiplier) - 1) * currenciesWon_), from);
  currenciesMultiplied_ = true;
  onMultiplyCurrencies.invokeIfAny();
}
