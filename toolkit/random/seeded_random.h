#pragma once
// The seeded pseudo-random generator behind the toolkit's random draws: the same seed gives
// the same sequence. xoshiro256** seeded through splitmix64; each operation below consumes
// exactly one 64-bit draw. Not for anything that must be unpredictable. One thread at a time.

#include <array>
#include <cstdint>
#include <vector>

namespace VORN::OndraToolkit {

class SeededRandom {
 public:
  // Seeded with a draw from the engine's generator of this thread (engine/math/random.h):
  // the run's while a session runs, so a run replays from its seed; else clock-seeded.
  SeededRandom();
  explicit SeededRandom(int seed);

  // Uniform in [0, 2^31 - 1): never negative.
  int Next();
  // Uniform in [0, maxValue); maxValue 0 gives 0. A negative maxValue throws
  // std::invalid_argument.
  int Next(int maxValue);
  // Uniform in [minValue, maxValue); maxValue == minValue gives minValue. maxValue below
  // minValue throws std::invalid_argument.
  int Next(int minValue, int maxValue);
  // Uniform in [0, 1).
  double NextDouble();

  // The complete internal state, and a generator that continues from such a state (a
  // state of the wrong size throws std::invalid_argument).
  std::vector<std::uint8_t> SaveState() const;
  static SeededRandom FromState(const std::vector<std::uint8_t>& state);

 private:
  std::uint64_t NextBits();

  std::array<std::uint64_t, 4> state_{};
};

}  // namespace VORN::OndraToolkit
