#pragma once
// Draws from a seeded generator. Levels must come out the same from the same seed, so the
// number of generator draws each operation consumes is fixed: see each operation.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "toolkit/random/seeded_random.h"

namespace VORN::OndraToolkit {

class RandomExtensions {
 public:
  // An int in [min(n1, n2), max(n1, n2)], both ends included: no draw when n1 == n2,
  // otherwise one Next() mapped by remainder.
  static int MinMax(SeededRandom& random, int n1, int n2);

  // MinMax(0, listCount - 1).
  static int ListIndex(SeededRandom& random, int listCount) { return MinMax(random, 0, listCount - 1); }
  template <typename Collection>
  static int ListIndex(SeededRandom& random, const Collection& collection) {
    return ListIndex(random, static_cast<int>(collection.size()));
  }

  // The element at ListIndex(list); an empty list throws std::out_of_range.
  template <typename T, typename A>
  static const T& ListElem(SeededRandom& random, const std::vector<T, A>& list) {
    const int index = ListIndex(random, list);
    if (index < 0) throw std::out_of_range("RandomExtensions::ListElem: empty list");
    return list.at(static_cast<std::size_t>(index));
  }

  // min + (max - min) * NextDouble(), in double precision: one draw.
  static float MinMax(SeededRandom& random, float min, float max);

  // NextDouble() >= 0.5: one draw.
  static bool Bool(SeededRandom& random);

  // The generator's complete state, and a generator continuing from it (no draws).
  static std::vector<std::uint8_t> Save(const SeededRandom& random);
  static SeededRandom Restore(const std::vector<std::uint8_t>& state);
};

}  // namespace VORN::OndraToolkit
