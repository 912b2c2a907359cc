// Physics query benchmarks: the query world (uniform grid) against a linear scan over the
// same synced shapes, a full query-world step, and the sync of moving colliders.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_counter.h"
#include "bench/physics_workload.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/math/conventions.h"
#include "engine/physics/collider.h"
#include "engine/physics/narrow_phase.h"
#include "engine/physics/physics.h"

namespace {

using bench::PhysicsWorkload;

// A scene of sphere colliders at the workload's positions, synced once.
struct SphereScene {
  // Fills transforms and colliders in the order of the workload's positions, so index i means the
  // same sphere in all three; place() relies on that. With automatic synchronisation off, the
  // benchmarks decide when a sync happens and can measure it by itself.
  explicit SphereScene(const PhysicsWorkload& workload) {
    engine::setConsoleLogging(false);
    engine::Physics::autoSyncTransforms = false;
    for (const glm::vec3& p : workload.positions()) {
      engine::GameObject* go = scene.createObject("sphere");
      go->transform().setPosition(p);
      auto* collider = go->addComponent<engine::SphereCollider>();
      collider->setRadius(PhysicsWorkload::kSphereRadius);
      transforms.push_back(&go->transform());
      colliders.push_back(collider);
    }
    engine::Physics::syncTransforms();
  }
  // Moves one sphere in `every` to the workload's position.
  void place(const PhysicsWorkload& workload, std::size_t every = 1) {
    // Only the transforms change here; the query world needs a sync afterwards. A stride of 10
    // over 10,000 spheres writes indices 0, 10, ... 9990, which is 1,000 of them. The stride must
    // be at least 1, since 0 would never advance the loop.
    for (std::size_t i = 0; i < transforms.size(); i += every) transforms[i]->setPosition(workload.positions()[i]);
  }

  engine::Scene scene;
  std::vector<engine::Transform*> transforms;
  std::vector<engine::Collider*> colliders;
};

// The baseline: the same world shapes, synced the same way, scanned one by one.
class LinearScan {
 public:
  // Takes a copy of each world shape, so the scans see the colliders as they were at the last sync
  // and it must run again after they move. With an unchanged number of colliders the resize keeps
  // the vector's storage.
  void sync(const std::vector<engine::Collider*>& colliders) {
    shapes_.resize(colliders.size());
    for (std::size_t i = 0; i < colliders.size(); ++i) shapes_[i] = colliders[i]->worldShape();
  }
  int overlapSphere(const glm::vec3& center, float radius, int capacity) const {
    int count = 0;
    // The count rises only on a hit, and the scan stops at the hit that fills the capacity. With a
    // capacity of 3 and hits at shapes 2, 5 and 9, it returns 3 and never looks at shape 10.
    for (const engine::Shape& s : shapes_)
      if (engine::overlapsSphere(s, center, radius) && ++count == capacity) break;
    return count;
  }
  // Counts hits in storage order, not by distance, so a full capacity does not mean the nearest
  // hits. The contact is overwritten by later sweeps and not returned; only the number of hits
  // matters here.
  int sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, int capacity) const {
    const engine::SphereSweep sweep{origin, direction, radius, engine::kInfinity};
    int count = 0;
    engine::Contact contact;
    for (const engine::Shape& s : shapes_)
      if (engine::sweepSphere(s, sweep, contact) && ++count == capacity) break;
    return count;
  }

 private:
  std::vector<engine::Shape> shapes_;
};

// A counter per step (or query, or frame).
void report(benchmark::State& state, const char* name, long total, long steps) {
  // A total of 30 over 4 steps reports 7.5. With no steps the divisor becomes 1, which avoids a
  // division by zero.
  state.counters[name] = benchmark::Counter(static_cast<double>(total) / static_cast<double>(steps ? steps : 1));
}

// One workload step on the query world: sync, 10 casts and one overlap. Moving the
// objects is the game's work, not the step's: it runs outside the measured time.
void BM_QueryWorldStep(benchmark::State& state) {
  PhysicsWorkload workload(static_cast<int>(state.range(0)));
  SphereScene world(workload);
  // Both result buffers are sized once before the loop, so their own allocations stay out of the
  // allocs counter. Each query adds at most kResultCapacity to results.
  std::vector<engine::RaycastHit> hits(PhysicsWorkload::kResultCapacity);
  std::vector<engine::Collider*> found(PhysicsWorkload::kResultCapacity);
  long steps = 0, results = 0, allocations = 0;
  for (auto _ : state) {
    workload.move();
    world.place(workload);
    // Created after the move and destroyed at the end of the loop body, so its lifetime covers the
    // sync and the queries but not the moving. UseManualTime on the registration makes the
    // benchmark report the time handed to the state instead of the loop's own.
    const bench::StepTimer timer(state);
    const long before = bench::allocationCount();
    // Has to come before the queries: the spheres have just moved and nothing else in this loop
    // brings the query world up to date.
    engine::Physics::syncTransforms();
    const bench::CastQuery* casts = workload.casts(steps);
    for (int c = 0; c < PhysicsWorkload::kCastsPerStep; ++c)
      results += engine::Physics::sphereCast(casts[c].origin, PhysicsWorkload::kCastRadius, casts[c].direction,
                                             engine::kInfinity, hits.data(), PhysicsWorkload::kResultCapacity);
    results += engine::Physics::overlapSphere(workload.overlapCenter(steps), PhysicsWorkload::kOverlapRadius,
                                              found.data(), PhysicsWorkload::kResultCapacity);
    allocations += bench::allocationCount() - before;
    ++steps;
  }
  report(state, "results", results, steps);
  report(state, "allocs", allocations, steps);
}
BENCHMARK(BM_QueryWorldStep)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same step scanning every shape instead of the grid.
void BM_QueryWorldStepLinear(benchmark::State& state) {
  PhysicsWorkload workload(static_cast<int>(state.range(0)));
  SphereScene world(workload);
  LinearScan scan;
  // Sizes the scan's storage before the loop, so that the first measured sync finds it large
  // enough.
  scan.sync(world.colliders);
  long steps = 0, results = 0, allocations = 0;
  for (auto _ : state) {
    workload.move();
    world.place(workload);
    const bench::StepTimer timer(state);
    const long before = bench::allocationCount();
    // Copying all the shapes is part of the measured step, as the counterpart of syncTransforms()
    // in the grid version.
    scan.sync(world.colliders);
    const bench::CastQuery* casts = workload.casts(steps);
    for (int c = 0; c < PhysicsWorkload::kCastsPerStep; ++c)
      results += scan.sphereCast(casts[c].origin, PhysicsWorkload::kCastRadius, casts[c].direction,
                                 PhysicsWorkload::kResultCapacity);
    results += scan.overlapSphere(workload.overlapCenter(steps), PhysicsWorkload::kOverlapRadius,
                                  PhysicsWorkload::kResultCapacity);
    allocations += bench::allocationCount() - before;
    ++steps;
  }
  report(state, "results", results, steps);
  report(state, "allocs", allocations, steps);
}
BENCHMARK(BM_QueryWorldStepLinear)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Single queries on a still world of 10,000 spheres: grid against linear scan.
void BM_OverlapSphere(benchmark::State& state) {
  PhysicsWorkload workload(static_cast<int>(state.range(0)));
  SphereScene world(workload);
  std::vector<engine::Collider*> found(PhysicsWorkload::kResultCapacity);
  long queries = 0, results = 0, allocations = 0;
  for (auto _ : state) {
    // Nothing moves here, so no manual timer is needed; the two counter reads fall inside the
    // measured time along with the query.
    const long before = bench::allocationCount();
    results += engine::Physics::overlapSphere(workload.overlapCenter(queries++), PhysicsWorkload::kOverlapRadius,
                                              found.data(), PhysicsWorkload::kResultCapacity);
    allocations += bench::allocationCount() - before;
  }
  report(state, "results", results, queries);
  report(state, "allocs", allocations, queries);
}
BENCHMARK(BM_OverlapSphere)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphereLinear(benchmark::State& state) {
  PhysicsWorkload workload(static_cast<int>(state.range(0)));
  SphereScene world(workload);
  LinearScan scan;
  // The only sync, which is enough because the spheres stay still. Without it the scan would hold
  // no shapes and each query would return 0.
  scan.sync(world.colliders);
  long queries = 0, results = 0;
  for (auto _ : state)
    results += scan.overlapSphere(workload.overlapCenter(queries++), PhysicsWorkload::kOverlapRadius,
                                  PhysicsWorkload::kResultCapacity);
  report(state, "results", results, queries);
}
BENCHMARK(BM_OverlapSphereLinear)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SphereCast(benchmark::State& state) {
  PhysicsWorkload workload(static_cast<int>(state.range(0)));
  SphereScene world(workload);
  std::vector<engine::RaycastHit> hits(PhysicsWorkload::kResultCapacity);
  long queries = 0, results = 0, allocations = 0;
  for (auto _ : state) {
    // Cycles through the casts of step 0, so the same few rays repeat: with 10 casts per step,
    // query 23 uses entry 3. The increment also leaves queries equal to the number of iterations,
    // the divisor for the report.
    const bench::CastQuery& q = workload.casts(0)[queries++ % PhysicsWorkload::kCastsPerStep];
    const long before = bench::allocationCount();
    results += engine::Physics::sphereCast(q.origin, PhysicsWorkload::kCastRadius, q.direction, engine::kInfinity,
                                           hits.data(), PhysicsWorkload::kResultCapacity);
    allocations += bench::allocationCount() - before;
  }
  report(state, "results", results, queries);
  report(state, "allocs", allocations, queries);
}
BENCHMARK(BM_SphereCast)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SphereCastLinear(benchmark::State& state) {
  PhysicsWorkload workload(static_cast<int>(state.range(0)));
  SphereScene world(workload);
  LinearScan scan;
  scan.sync(world.colliders);
  long queries = 0, results = 0;
  for (auto _ : state) {
    // Picks casts by the same rule as BM_SphereCast, so both benchmarks sweep the same sequence of
    // rays.
    const bench::CastQuery& q = workload.casts(0)[queries++ % PhysicsWorkload::kCastsPerStep];
    results += scan.sphereCast(q.origin, PhysicsWorkload::kCastRadius, q.direction, PhysicsWorkload::kResultCapacity);
  }
  report(state, "results", results, queries);
}
BENCHMARK(BM_SphereCastLinear)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The sync alone, after the workload moved one sphere in `every`.
void syncAfterMoving(benchmark::State& state, std::size_t every) {
  PhysicsWorkload workload(static_cast<int>(state.range(0)));
  SphereScene world(workload);
  long syncs = 0, allocations = 0;
  for (auto _ : state) {
    workload.move();
    // The stride starts at index 0 each time, so the same spheres are moved in each iteration and
    // the ones between keep their first position, although the workload advances as a whole.
    world.place(workload, every);
    const bench::StepTimer timer(state);
    const long before = bench::allocationCount();
    engine::Physics::syncTransforms();
    allocations += bench::allocationCount() - before;
    ++syncs;
  }
  report(state, "allocs_per_frame", allocations, syncs);
}

void BM_PhysicsSync(benchmark::State& state) { syncAfterMoving(state, 1); }
BENCHMARK(BM_PhysicsSync)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PhysicsSyncTenthMoved(benchmark::State& state) { syncAfterMoving(state, 10); }
BENCHMARK(BM_PhysicsSyncTenthMoved)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Moves every sphere of the workload in its physics step.
class WorkloadMover : public engine::Component {
 public:
  // Both pointers are borrowed and must be set before the scene's first step, because
  // fixedUpdate() uses them without a check.
  PhysicsWorkload* workload = nullptr;
  SphereScene* world = nullptr;
  void fixedUpdate() override {
    workload->move();
    world->place(*workload);
  }
};

// Whole frames with one physics step each: 10,000 colliders moved in fixedUpdate and
// synced by the scene's physics hook.
void BM_PhysicsSyncFrame(benchmark::State& state) {
  PhysicsWorkload workload(static_cast<int>(state.range(0)));
  SphereScene world(workload);
  auto* mover = world.scene.createObject("mover")->addComponent<WorkloadMover>();
  mover->workload = &workload;
  mover->world = &world;
  // Equal to the 0.02 passed to step(), which is what gives each frame one physics step. Change
  // both together, or the per-frame counter covers a different amount of work.
  world.scene.clock().fixedDeltaTime = 0.02;
  // Warm-up frames, run before the counter is read, keep first-frame allocations out of the
  // average.
  for (int i = 0; i < 3; ++i) world.scene.step(0.02);
  long frames = 0;
  // Read once for the whole loop rather than in each iteration, so the average takes in everything
  // a frame does, the mover's work included.
  const long before = bench::allocationCount();
  for (auto _ : state) {
    world.scene.step(0.02);
    ++frames;
  }
  report(state, "allocs_per_frame", bench::allocationCount() - before, frames);
}
// Without UseManualTime the reported time is that of the whole frame, so moving the spheres counts
// here, unlike in BM_PhysicsSync.
BENCHMARK(BM_PhysicsSyncFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
