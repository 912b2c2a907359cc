#pragma once
// Uniform random numbers.
//
// RandomGenerator is a small, fast xorshift128+ generator (seeded through splitmix64). It
// is not for anything that needs unpredictability, only for game variety.
//
// `Random` draws from this thread's generator: the one a RandomScope binds (a run's session
// binds its own, seeded from the run's seed, while it works), else one of the thread's own
// seeded from the clock. A generator made without a seed takes its seed from this thread's
// generator, so every generator of a run follows from the run's seed and a run replays
// from it, while runs without a seed still differ.

#include <algorithm>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include "engine/compat/bit.h"

namespace engine {

class RandomGenerator {
 public:
  // Seeded with a draw from this thread's generator (see Random).
  RandomGenerator();
  explicit RandomGenerator(std::uint64_t seed);

  void seed(std::uint64_t seed);

  // 64 uniformly random bits.
  std::uint64_t next();
  // The float value() makes of 24 random bits (the low 24 of bits).
  static float unitFloat(std::uint32_t bits);
  // Uniform in [0, 1], both ends included.
  float value();
  // Uniform in [min, max], both ends included (the bounds may come in either order).
  float range(float min, float max);
  // Uniform whole number in [min, maxExclusive); min when the range is empty.
  int range(int min, int maxExclusive);
  // Uniform point in the solid unit sphere / disc, and uniform direction. The coordinates
  // are drawn last to first (z, y, then x), an order every compiler keeps.
  glm::vec3 insideUnitSphere();
  glm::vec2 insideUnitCircle();
  glm::vec3 onUnitSphere();
  // count calls of insideUnitSphere(), each followed by one of range(min, max), into points
  // and values: the same values, leaving the same state, as the calls one after another,
  // but picked out of blocks of draws made ahead, without a branch on each rejected point.
  void insideUnitSphereThenRange(int count, float min, float max, glm::vec3* points, float* values);

 private:
  static float rangeOf(float min, float max, float unit);

  std::uint64_t state0_ = 0;
  std::uint64_t state1_ = 0;
};

// The draws used in per-step loops are inline.
inline std::uint64_t RandomGenerator::next() {
  std::uint64_t s1 = state0_;
  const std::uint64_t s0 = state1_;
  const std::uint64_t result = s0 + s1;
  state0_ = s0;
  s1 ^= s1 << 23;
  state1_ = s1 ^ s0 ^ (s1 >> 18) ^ (s0 >> 5);
  return result;
}

inline float RandomGenerator::unitFloat(std::uint32_t bits) {
  // k / (2^24 - 1), which reaches 1 exactly, without a division: k / 2^24 is exact in
  // float, and the quotient lies above it by more than half a step of float and at most a
  // whole step (its binary digits are k's, repeated), so it rounds to the next float up
  // (0 stays 0).
  const std::uint32_t k = bits & 0xffffffu;
  const float low = static_cast<float>(k) * 0x1p-24f;
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(low) + (k != 0 ? 1u : 0u));
}

inline float RandomGenerator::value() {
  // The top 24 bits are the best mixed.
  return unitFloat(static_cast<std::uint32_t>(next() >> 40));
}

inline float RandomGenerator::range(float min, float max) { return rangeOf(min, max, value()); }

inline float RandomGenerator::rangeOf(float min, float max, float unit) {
  const float result = min + (max - min) * unit;
  // Rounding may step one ulp past a bound.
  return std::clamp(result, std::min(min, max), std::max(min, max));
}

inline glm::vec3 RandomGenerator::insideUnitSphere() {
  for (;;) {
    const float z = range(-1.0f, 1.0f);
    const float y = range(-1.0f, 1.0f);
    const float x = range(-1.0f, 1.0f);
    const glm::vec3 p(x, y, z);
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

// A seed from the clock: differs from run to run and between two calls.
std::uint64_t clockSeed();

// The next value of a splitmix64 sequence (state moves on): spreads a seed over the state
// words of a generator.
std::uint64_t splitMix64(std::uint64_t& state);

// Draws from this thread's generator.
class Random {
 public:
  static void seed(int seed);
  static float value();
  static float range(float min, float max);
  static int range(int min, int maxExclusive);
  static glm::vec3 insideUnitSphere();
  static glm::vec2 insideUnitCircle();
  static glm::vec3 onUnitSphere();

  static RandomGenerator& generator();
};

// Makes a generator this thread's generator until the scope ends; scopes nest, and the
// generator must outlive the scope.
class RandomScope {
 public:
  explicit RandomScope(RandomGenerator& generator);
  ~RandomScope();
  RandomScope(const RandomScope&) = delete;
  RandomScope& operator=(const RandomScope&) = delete;

 private:
  RandomGenerator* previous_;
};

}  // namespace engine
