#include "engine/math/random.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <glm/ext/scalar_constants.hpp>
#include <glm/geometric.hpp>

namespace engine {
namespace {

thread_local RandomGenerator* bound = nullptr;

}  // namespace

std::uint64_t splitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t clockSeed() {
  // Two seeds asked for in the same clock tick still differ.
  static std::atomic<std::uint64_t> counter{0};
  const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
  const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
  std::uint64_t mix = static_cast<std::uint64_t>(wall) ^ (static_cast<std::uint64_t>(steady) << 32) ^
                      counter.fetch_add(1) * 0xD1B54A32D192ED03ull;
  return splitMix64(mix);
}

// The draw advances this thread's generator, so the order in which unseeded generators are created
// is part of what a replay repeats.
RandomGenerator::RandomGenerator() : RandomGenerator(Random::generator().next()) {}

RandomGenerator::RandomGenerator(std::uint64_t seed) { this->seed(seed); }

// splitMix64 advances the local copy of the seed by reference, so the two calls yield successive
// outputs rather than the same word twice.
void RandomGenerator::seed(std::uint64_t seed) {
  state0_ = splitMix64(seed);
  state1_ = splitMix64(seed);
  if (state0_ == 0 && state1_ == 0) state0_ = 1;  // the all-zero state never leaves zero
}

int RandomGenerator::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widening before the subtraction keeps the full int range, a span of 4294967295, from
  // overflowing.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Reject the few lowest values that would make the modulo favour small results.
  const std::uint64_t threshold = (0 - span) % span;
  // For a span of 10 the threshold is 2^64 mod 10 = 6: draws 0 to 5 are repeated, and the count of
  // values left is a multiple of 10.
  std::uint64_t bits = next();
  while (bits < threshold) bits = next();
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(bits % span));
}

glm::vec2 RandomGenerator::insideUnitCircle() {
  for (;;) {
    const float y = range(-1.0f, 1.0f);
    const float x = range(-1.0f, 1.0f);
    const glm::vec2 p(x, y);
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

void RandomGenerator::insideUnitSphereThenRange(int count, float min, float max, glm::vec3* points, float* values) {
  // A block of draws is made ahead, with the state before each; the point whose draws start
  // at i (z, y, x: draws i, i + 1 and i + 2) is inside or not, one bit each. A call's
  // candidates start every third draw from where the last call ended, so its point is the
  // lowest set bit among those; a call that cannot end inside the block starts the next
  // block at its first candidate not yet known to be rejected.
  constexpr int kBlock = 64;
  constexpr int kKnown = kBlock - 2;                            // points starting below it are tested
  constexpr std::uint64_t kEveryThird = 0x9249249249249249ull;  // bits 0, 3, 6, ...
  std::uint64_t before0[kBlock + 1], before1[kBlock + 1];
  float unit[kBlock];
  int done = 0;
  while (done < count) {
    for (int i = 0; i < kBlock; ++i) {
      before0[i] = state0_;
      before1[i] = state1_;
      unit[i] = unitFloat(static_cast<std::uint32_t>(next() >> 40));
    }
    before0[kBlock] = state0_;
    before1[kBlock] = state1_;
    float coordinate[kBlock];
    for (int i = 0; i < kBlock; ++i) coordinate[i] = rangeOf(-1.0f, 1.0f, unit[i]);
    std::uint64_t inside = 0;
    for (int i = 0; i < kKnown; ++i) {
      const glm::vec3 p(coordinate[i + 2], coordinate[i + 1], coordinate[i]);
      inside |= static_cast<std::uint64_t>(glm::dot(p, p) <= 1.0f) << i;
    }
    int at = 0;
    int resume;
    for (;;) {
      const std::uint64_t hits = at < kKnown ? (inside >> at) & kEveryThird : 0;
      const int first = at + (hits != 0 ? __builtin_ctzll(hits) : 0);
      if (hits != 0 && first + 3 < kBlock) {
        points[done] = {coordinate[first + 2], coordinate[first + 1], coordinate[first]};
        values[done] = rangeOf(min, max, unit[first + 3]);
        at = first + 4;
        if (++done < count) continue;
        resume = at;
      } else {
        // Accepted but its range draw is past the block, or every tested candidate rejected.
        resume = hits != 0 || at >= kKnown ? first : at + 3 * ((kKnown - at + 2) / 3);
      }
      break;
    }
    state0_ = before0[resume];
    state1_ = before1[resume];
  }
}

glm::vec3 RandomGenerator::onUnitSphere() {
  // Uniform height and uniform angle give a uniform direction (Archimedes).
  const float z = range(-1.0f, 1.0f);
  const float a = range(0.0f, 2.0f * glm::pi<float>());
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

RandomGenerator& Random::generator() {
  if (bound) return *bound;
  thread_local RandomGenerator own(clockSeed());
  return own;
}

// The old binding is saved before the body overwrites it, so nested scopes must end in reverse
// order of creation.
RandomScope::RandomScope(RandomGenerator& generator) : previous_(bound) { bound = &generator; }
RandomScope::~RandomScope() { bound = previous_; }

void Random::seed(int seed) { generator().seed(static_cast<std::uint64_t>(seed)); }
float Random::value() { return generator().value(); }
float Random::range(float min, float max) { return generator().range(min, max); }
int Random::range(int min, int maxExclusive) { return generator().range(min, maxExclusive); }
glm::vec3 Random::insideUnitSphere() { return generator().insideUnitSphere(); }
glm::vec2 Random::insideUnitCircle() { return generator().insideUnitCircle(); }
glm::vec3 Random::onUnitSphere() { return generator().onUnitSphere(); }

}  // namespace engine
