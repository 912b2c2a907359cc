#pragma once
// The query-world workload of the physics benchmarks: spheres of radius 0.5 scattered in a
// 60 x 30 x 60 box, each moving 0.05 to 0.15 units per step and bouncing off the box's
// sides. One step moves them, syncs, and runs 10 sphere casts of radius 0.5 (unlimited
// distance) and one sphere overlap of radius 10. Everything is drawn from fixed seeds, so
// every engine measured gets the very same motion and queries.

#include <benchmark/benchmark.h>

#include <chrono>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/math/random.h"

namespace bench {

// Times one step for a benchmark registered with UseManualTime().
class StepTimer {
 public:
  explicit StepTimer(benchmark::State& state) : state_(state), start_(std::chrono::steady_clock::now()) {}
  ~StepTimer() {
    state_.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
  }
  StepTimer(const StepTimer&) = delete;
  StepTimer& operator=(const StepTimer&) = delete;

 private:
  benchmark::State& state_;
  std::chrono::steady_clock::time_point start_;
};

struct CastQuery {
  glm::vec3 origin;
  glm::vec3 direction;
};

class PhysicsWorkload {
 public:
  static constexpr float kSphereRadius = 0.5f;
  static constexpr float kCastRadius = 0.5f;
  static constexpr float kOverlapRadius = 10.0f;
  static constexpr int kCastsPerStep = 10;
  // Large enough that no query of the workload is cut short.
  static constexpr int kResultCapacity = 4096;

  explicit PhysicsWorkload(int count) : positions_(count), velocities_(count) {
    engine::RandomGenerator rng(1234);
    for (int i = 0; i < count; ++i) {
      positions_[i] = randomPoint(rng);
      velocities_[i] = rng.onUnitSphere() * rng.range(0.05f, 0.15f);
    }
    for (int i = 0; i < kQuerySets; ++i) {
      for (int c = 0; c < kCastsPerStep; ++c) casts_.push_back({randomPoint(rng), rng.onUnitSphere()});
      overlaps_.push_back(randomPoint(rng));
    }
  }

  const std::vector<glm::vec3>& positions() const { return positions_; }

  void move() {
    for (std::size_t i = 0; i < positions_.size(); ++i) {
      glm::vec3& p = positions_[i];
      glm::vec3& v = velocities_[i];
      p += v;
      for (int a = 0; a < 3; ++a)
        if (p[a] < 0.0f || p[a] > kBox[a]) {
          v[a] = -v[a];
          p[a] = p[a] < 0.0f ? -p[a] : 2.0f * kBox[a] - p[a];
        }
    }
  }

  // The queries of a step, cycling through a fixed set.
  const CastQuery* casts(long step) const { return &casts_[(step % kQuerySets) * kCastsPerStep]; }
  glm::vec3 overlapCenter(long step) const { return overlaps_[step % kQuerySets]; }

 private:
  static constexpr int kQuerySets = 64;
  static constexpr glm::vec3 kBox{60.0f, 30.0f, 60.0f};

  static glm::vec3 randomPoint(engine::RandomGenerator& rng) {
    return {rng.range(0.0f, kBox.x), rng.range(0.0f, kBox.y), rng.range(0.0f, kBox.z)};
  }

  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> velocities_;
  std::vector<CastQuery> casts_;
  std::vector<glm::vec3> overlaps_;
};

}  // namespace bench
