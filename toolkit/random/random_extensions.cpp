/*
 * Turns generator draws into bounded ints, floats and booleans, and passes saved generator state
 * straight through to and from SeededRandom.
 */
#include "toolkit/random/random_extensions.h"

#include <algorithm>

namespace VORN::OndraToolkit {

int RandomExtensions::MinMax(SeededRandom& random, int n1, int n2) {
  if (n1 == n2) return n1;
  const std::int64_t lo = std::min(n1, n2);
  // For n1 = 5 and n2 = 2 the span is 4, so a Next() of 10 gives 2 + 10 % 4 = 4.
  const std::int64_t hi = std::max(n1, n2);
  // 64-bit so that the widest span (the whole int range) neither overflows nor divides by 0.
  return static_cast<int>(lo + random.Next() % (hi - lo + 1));
}

float RandomExtensions::MinMax(SeededRandom& random, float min, float max) {
  const double lo = min;
  return static_cast<float>(lo + (static_cast<double>(max) - lo) * random.NextDouble());
}

bool RandomExtensions::Bool(SeededRandom& random) { return random.NextDouble() >= 0.5; }

std::vector<std::uint8_t> RandomExtensions::Save(const SeededRandom& random) { return random.SaveState(); }

SeededRandom RandomExtensions::Restore(const std::vector<std::uint8_t>& state) {
  return SeededRandom::FromState(state);
}

}  // namespace VORN::OndraToolkit
