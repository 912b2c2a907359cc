#pragma once
// Weighted draws from a pool of RandomPoolElement<T> (held by value, or by pointer where an
// entry may be null).
//
// DrawElementFromPool takes exactly one draw, Next(0, W + 1) with W the sum of all weights,
// and walks the pool in order: the first entry of positive weight wins for r = 0 up to its
// weight, every later one for exactly its weight of outcomes. Weights [1, 1] therefore give
// the first entry 2 times in 3. No winner (an empty pool, or no positive weight) gives the
// default value of T.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <type_traits>

#include "toolkit/random/random_pool_element.h"
#include "toolkit/random/seeded_random.h"

namespace VORN::OndraToolkit {

class RandomPoolUtils {
 public:
  template <typename Pool>
  static auto DrawElementFromPool(SeededRandom& random, const Pool& pool) {
    using Entry = std::remove_cvref_t<decltype(entryOf(*std::begin(pool)))>;
    using T = typename Entry::ElementType;
    const std::int64_t total = getPoolMaxValue(pool);
    // Sums beyond the int range (which the generator cannot take) draw over the widest range.
    const std::int64_t bound = total + 1 > INT_MAX ? INT_MAX : total + 1;
    const int r = random.Next(0, static_cast<int>(std::max<std::int64_t>(bound, INT_MIN)));
    std::int64_t sum = 0;
    for (const auto& item : pool) {
      const Entry* entry = pointerOf(item);
      if (!entry || entry->weight < 1) continue;
      sum += entry->weight;
      if (r <= sum) return T(entry->element);
    }
    return T{};
  }

 private:
  // The sum of every weight, zero and negative ones included; a null entry throws.
  template <typename Pool>
  static std::int64_t getPoolMaxValue(const Pool& pool) {
    std::int64_t total = 0;
    for (const auto& item : pool) {
      const auto* entry = pointerOf(item);
      if (!entry) throw std::invalid_argument("RandomPoolUtils: null entry in pool");
      total += entry->weight;
    }
    return total;
  }

  template <typename E>
  static const E& entryOf(const E& e) {
    return e;
  }
  template <typename E>
  static const E& entryOf(E* const& e) {
    return *e;
  }

  template <typename E>
  static const E* pointerOf(const E& e) {
    return &e;
  }
  template <typename E>
  static const E* pointerOf(E* const& e) {
    return e;
  }
};

}  // namespace VORN::OndraToolkit
