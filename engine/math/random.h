#pragma once
// Uniform random numbers.
//
// RandomGenerator is a small, fast xorshift128+ generator (seeded through splitmix64). It
// is not for anything that needs unpredictability, only for game variety. `Random` is the
// engine's global generator: seeded from the clock at start, so every run differs, and
// re-seedable for repeatable tests. Main thread only.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class RandomGenerator {
 public:
  // Seeded from the clock.
  RandomGenerator();
  explicit RandomGenerator(std::uint64_t seed);

  void seed(std::uint64_t seed);

  // 64 uniformly random bits.
  std::uint64_t next();
  // Uniform in [0, 1], both ends included.
  float value();
  // Uniform in [min, max], both ends included (the bounds may come in either order).
  float range(float min, float max);
  // Uniform whole number in [min, maxExclusive); min when the range is empty.
  int range(int min, int maxExclusive);
  // Uniform point in the solid unit sphere / disc, and uniform direction.
  glm::vec3 insideUnitSphere();
  glm::vec2 insideUnitCircle();
  glm::vec3 onUnitSphere();

 private:
  std::uint64_t state0_ = 0;
  std::uint64_t state1_ = 0;
};

// The engine's global generator.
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

}  // namespace engine
