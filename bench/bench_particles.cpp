// Particle benchmark: one simulation step of a system with many live particles.

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/particle_system.h"

namespace {

// Emits state.range(0) particles once, then times simulate alone at a fixed step of 1/60 second.
// Setup and warm-up run before the loop, so they count towards neither the time nor the
// allocations.
void BM_ParticleStep(benchmark::State& state) {
  engine::setConsoleLogging(false);
  engine::Scene scene;
  auto* ps = scene.createObject("fx")->addComponent<engine::ParticleSystem>();
  const int count = static_cast<int>(state.range(0));
  ps->maxParticles = count;
  ps->startLifetime = 1e9f;  // every particle stays alive for the whole run
  ps->spreadAngle = 180.0f;
  ps->gravity = 9.81f;
  ps->startColor = {1, 1, 0, 1};
  ps->endColor = {1, 0, 0, 0};
  ps->endSize = 0.1f;
  ps->emit(count);
  ps->simulate(1.0f / 60.0f);  // warm-up
  long steps = 0;
  // Read after the warm-up step, so what emit and the first simulate allocate stays out of the
  // average.
  const long before = bench::allocationCount();
  for (auto _ : state) {
    ps->simulate(1.0f / 60.0f);
    benchmark::DoNotOptimize(ps->positions().data());
    ++steps;
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(bench::allocationCount() - before) /
                                                          static_cast<double>(steps ? steps : 1));
  // Read after the loop, so a value below 10000 would show that particles were lost during the
  // run.
  state.counters["live"] = ps->particleCount();
}
BENCHMARK(BM_ParticleStep)->Arg(10000);

}  // namespace
