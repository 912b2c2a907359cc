// The swarm step: the swarm manager's physics step (springs, headings, the kill-radius
// test, element transforms written) plus its per-frame sweep, over N registered elements
// hovering around 100 groups of a rotated section.

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/alloc_counter.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/math/conventions.h"
#include "engine/math/random.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/hit_target.h"
#include "game/combat/player.h"
#include "game/core/core_behaviour.h"
#include "game/swarm/swarm_elem.h"
#include "game/swarm/swarm_group.h"
#include "game/swarm/swarm_manager.h"

namespace {

// Builds a scene with one swarm manager, an inactive player and a grid of groups, then times the
// manager's two update calls on a fully spawned swarm. Template, definition, manager and player
// must be in place before the groups spawn, because spawning goes through the manager. The loop
// calls the manager directly instead of stepping the scene, so other components' updates stay out
// of the figures. Setup allocations are left out by reading the counter just before the loop.
void BM_SwarmStep(benchmark::State& state) {
  engine::setConsoleLogging(false);
  engine::Random::seed(1);
  const int count = static_cast<int>(state.range(0));
  engine::Scene scene;
  CoreDef def;
  def.swarmDef.springForce = 4;
  def.swarmDef.dampForce = -1.5f;
  def.swarmDef.changeDeltaDelayMax = 1;
  def.swarmDef.destroyY = -100;
  def.swarmDef.killPlayerRadius = 2;
  def.swarmDef.initSpeed = 2;
  def.swarmDef.maxElemCount = count + 1;  // groups make no more elements than the swarm may hold

  engine::GameObject* holder = scene.createObject("Templates");
  // Deactivated before the template is created under it, so the template never has an active
  // parent.
  holder->setActive(false);
  engine::GameObject* elemObject = scene.createObject("Elem", &holder->transform());
  auto* elemTemplate = elemObject->addComponent<SwarmElem>();
  elemTemplate->hitTarget = elemObject->addComponent<HitTarget>();
  elemTemplate->renderers.push_back(elemObject->addComponent<engine::MeshRenderer>());
  def.swarmDef.elemPrefab = elemTemplate;

  engine::GameObject* core = scene.createObject("Core");
  core->addComponent<CoreDefProvider>()->coreDef = &def;
  auto* manager = scene.createObject("Swarm", &core->transform())->addComponent<SwarmManager>();
  engine::GameObject* playerObject = scene.createObject("Player", &core->transform());
  playerObject->setActive(false);
  manager->SetPlayer(playerObject->addComponent<Player>());
  engine::GameObject* section = scene.createObject("Section", &core->transform());
  section->transform().setRotation(engine::eulerToQuat({0, 140, 0}));
  constexpr int kGroups = 100;
  for (int g = 0; g < kGroups; ++g) {
    auto* group = scene.createObject("Group", &section->transform())->addComponent<SwarmGroup>();
    // Ten columns 8 apart and ten rows 1 apart: g = 37 gives x = 7 * 8 - 40 = 16 and y = 10 + 3 =
    // 13.
    group->transform().setPosition({float(g % 10) * 8 - 40, 10 + float(g / 10), 30});
    // Integer division, so the benchmark's argument must be a multiple of kGroups or the count
    // check below fails: 1050 would give 10 each, 1000 in all.
    group->initCount = count / kGroups;
    group->maxRadius = 2;
    group->Spawn(manager, &section->transform());
  }
  if (manager->ElemCount() != count) return state.SkipWithError("the groups did not spawn every element");
  scene.step(0.0);  // starts the manager
  // The loop bypasses scene.step, so the frame delta that a zero-length step leaves behind is
  // replaced by hand with the fixed one.
  scene.clock().deltaTime = scene.clock().fixedDeltaTime;

  long steps = 0;
  double seconds = 0;
  const long before = bench::allocationCount();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    manager->fixedUpdate();
    manager->update();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++steps;
  }
  const double perStep = static_cast<double>(bench::allocationCount() - before) / static_cast<double>(steps);
  // Total nanoseconds over element-steps: 0.002 s for 10 steps of 1000 elements gives 200.
  state.counters["ns_per_elem"] = benchmark::Counter(seconds * 1e9 / static_cast<double>(steps * manager->ElemCount()));
  state.counters["allocs_per_step"] = benchmark::Counter(perStep);
  state.counters["allocs_per_frame"] = benchmark::Counter(perStep);
}
BENCHMARK(BM_SwarmStep)->Arg(1000)->Arg(2000)->Arg(10000)->Arg(100000);

}  // namespace
