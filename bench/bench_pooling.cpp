// Pooling benchmarks: obtaining and releasing a pooled 10-object template once the pool is
// warm, and swarm elements made and swept with and without the swarm's pool.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/hit_target.h"
#include "game/fx/hit_flash.h"
#include "game/swarm/swarm_elem.h"
#include "game/swarm/swarm_elem_pool.h"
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

namespace {

// Swarm elements of a template like the game's (hit target, sphere collider, mesh renderer,
// hit flash, the element), 100 made and swept per frame: /0 copies and destroys them, /1
// takes them from the swarm's pool and releases them to it.
void BM_ElemCycle(benchmark::State& state) {
  constexpr int kElems = 100;
  const bool pooled = state.range(0) != 0;
  engine::setConsoleLogging(false);
  engine::Scene scene;
  engine::Material alive, dead, flash;
  engine::GameObject* holder = scene.createObject("Templates");
  holder->setActive(false);
  engine::GameObject* object = scene.createObject("Elem", &holder->transform());
  auto* target = object->addComponent<HitTarget>();
  target->colliders.push_back(object->addComponent<engine::SphereCollider>());
  auto* renderer = object->addComponent<engine::MeshRenderer>();
  auto* hitFlash = object->addComponent<HitFlash>();
  hitFlash->hitTarget = target;
  hitFlash->renderers.push_back(renderer);
  hitFlash->flashMat = &flash;
  auto* prototype = object->addComponent<SwarmElem>();
  prototype->hitTarget = target;
  prototype->renderers.push_back(renderer);
  prototype->aliveMat = &alive;
  prototype->deathMat = &dead;
  engine::Transform& section = scene.createObject("Section")->transform();
  SwarmElemPool& pool = scene.subsystem<SwarmElemPool>();
  std::vector<SwarmElem*> made;
  made.reserve(kElems);
  const auto frame = [&] {
    made.clear();
    for (int i = 0; i < kElems; ++i)
      made.push_back(pooled ? pool.Make(*prototype, &section) : engine::instantiate(*prototype, &section));
    for (SwarmElem* elem : made)
      if (pooled)
        pool.Release(*elem);
      else
        scene.destroy(&elem->gameObject());
    scene.step(1.0 / 60.0);
  };
  for (int i = 0; i < 3; ++i) frame();
  const long before = bench::allocationCount();
  long frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  state.counters["allocs_per_elem"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames * kElems);
  state.counters["ns_per_elem"] = benchmark::Counter(static_cast<double>(frames * kElems),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ElemCycle)->Arg(0)->Arg(1);

}  // namespace
