// Pooling benchmark: obtaining and releasing a pooled 10-object template once the pool is warm.

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "toolkit/pooling/pooled_object.h"
#include "toolkit/pooling/pools_manager.h"

namespace {

using VORN::OndraToolkit::Pooling::PooledObject;
using VORN::OndraToolkit::Pooling::PoolsManager;

void BM_PoolCycle(benchmark::State& state) {
  engine::setConsoleLogging(false);
  engine::Scene scene;
  // A 10-object template, kept inactive in the scene.
  engine::GameObject* tmpl = scene.createObject("Effect");
  tmpl->setActive(false);
  tmpl->addComponent<PooledObject>();
  // Nine children and the template's own object make the ten objects that each cycle handles.
  for (int i = 0; i < 9; ++i) scene.createObject("part", &tmpl->transform());
  engine::GameObject* managerObject = scene.createObject("Pools");
  // Inactive while it is being set up, so that poolsContainer is already assigned when the manager
  // becomes active.
  managerObject->setActive(false);
  auto* manager = managerObject->addComponent<PoolsManager>();
  manager->poolsContainer = &scene.createObject("Free")->transform();
  managerObject->setActive(true);
  engine::GameObject* user = scene.createObject("User");
  scene.step(1.0 / 60.0);  // the application is running from here on
  auto* prefab = tmpl->getComponent<PooledObject>();
  // Fills the pool before counting starts. Each round releases its instance before the next one
  // asks, so no more than one is out at a time, just as in the timed loop.
  for (int i = 0; i < 4; ++i)
    PoolsManager::ReleasePooledObject(PoolsManager::InstantiatePrefab(prefab, &user->transform()));
  const long before = bench::allocationCount();
  long cycles = 0;
  for (auto _ : state) {
    // Obtaining and releasing are timed as a pair, which leaves the pool in the same state for the
    // next iteration.
    PooledObject* obj = PoolsManager::InstantiatePrefab(prefab, &user->transform());
    benchmark::DoNotOptimize(obj);
    PoolsManager::ReleasePooledObject(obj);
    ++cycles;
  }
  state.counters["allocs_per_cycle"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(cycles ? cycles : 1);
}
BENCHMARK(BM_PoolCycle);

}  // namespace
