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

RandomGenerator::RandomGenerator() : RandomGenerator(Random::generator().next()) {}

RandomGenerator::RandomGenerator(std::uint64_t seed) { this->seed(seed); }

void RandomGenerator::seed(std::uint64_t seed) {
  state0_ = splitMix64(seed);
  state1_ = splitMix64(seed);
  if (state0_ == 0 && state1_ == 0) state0_ = 1;  // the all-zero state never leaves zero
}

int RandomGenerator::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Reject the few lowest values that would make the modulo favour small results.
  const std::uint64_t threshold = (0 - span) % span;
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
