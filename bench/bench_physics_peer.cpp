// The query-world step of bench_physics.cpp (BM_QueryWorldStep) on a general physics
// library's collision world, for comparison: sphere objects in a dynamic-tree broad phase,
// their bounds updated every step, sweeps collecting every hit and a contact test for the
// overlap; moving the objects is again outside the measured time. Built only when the
// build defines SA_HAVE_BULLET and links the library.

#ifdef SA_HAVE_BULLET

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/physics_workload.h"

namespace {

using bench::PhysicsWorkload;

btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// Counts every object a sweep touches: returning the unchanged closest fraction keeps the
// sweep going to its end.
struct AllConvexHits : btCollisionWorld::ConvexResultCallback {
  int count = 0;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override {
    ++count;
    return m_closestHitFraction;
  }
};

struct AllContacts : btCollisionWorld::ContactResultCallback {
  int count = 0;
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                           int, int) override {
    ++count;
    return 0;
  }
};

struct PeerWorld {
  explicit PeerWorld(const PhysicsWorkload& workload)
      : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration) {
    for (const glm::vec3& p : workload.positions()) {
      auto object = std::make_unique<btCollisionObject>();
      object->setCollisionShape(&sphere);
      object->getWorldTransform().setIdentity();
      object->getWorldTransform().setOrigin(toBt(p));
      world.addCollisionObject(object.get());
      objects.push_back(std::move(object));
    }
    probe.setCollisionShape(&overlapSphere);
    probe.getWorldTransform().setIdentity();
    world.updateAabbs();
  }
  ~PeerWorld() {
    for (auto& object : objects) world.removeCollisionObject(object.get());
  }
  void place(const PhysicsWorkload& workload) {
    for (std::size_t i = 0; i < objects.size(); ++i)
      objects[i]->getWorldTransform().setOrigin(toBt(workload.positions()[i]));
  }

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btCollisionWorld world;
  btSphereShape sphere{PhysicsWorkload::kSphereRadius};
  btSphereShape castSphere{PhysicsWorkload::kCastRadius};
  btSphereShape overlapSphere{PhysicsWorkload::kOverlapRadius};
  btCollisionObject probe;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
};

void BM_BulletQueryStep(benchmark::State& state) {
  PhysicsWorkload workload(static_cast<int>(state.range(0)));
  PeerWorld peer(workload);
  // The sweeps cannot be unlimited: 1000 units is far past the workload's box.
  constexpr float kCastLength = 1000.0f;
  long steps = 0, results = 0, allocations = 0;
  for (auto _ : state) {
    workload.move();
    peer.place(workload);
    const bench::StepTimer timer(state);
    const long before = bench::allocationCount();
    peer.world.updateAabbs();
    const bench::CastQuery* casts = workload.casts(steps);
    for (int c = 0; c < PhysicsWorkload::kCastsPerStep; ++c) {
      btTransform from, to;
      from.setIdentity();
      to.setIdentity();
      from.setOrigin(toBt(casts[c].origin));
      to.setOrigin(toBt(casts[c].origin + casts[c].direction * kCastLength));
      AllConvexHits hits;
      peer.world.convexSweepTest(&peer.castSphere, from, to, hits);
      results += hits.count;
    }
    peer.probe.getWorldTransform().setOrigin(toBt(workload.overlapCenter(steps)));
    AllContacts contacts;
    peer.world.contactTest(&peer.probe, contacts);
    results += contacts.count;
    allocations += bench::allocationCount() - before;
    ++steps;
  }
  const double n = static_cast<double>(steps ? steps : 1);
  state.counters["results"] = benchmark::Counter(static_cast<double>(results) / n);
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations) / n);
}
BENCHMARK(BM_BulletQueryStep)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

#endif  // SA_HAVE_BULLET
