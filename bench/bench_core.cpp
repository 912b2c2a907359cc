// Engine core benchmarks: instantiating a template, and one frame over many components.

#include <benchmark/benchmark.h>

#include <chrono>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"

namespace {

// Gives each copied child a plain value and a reference back to the template's root, so
// instantiation has both kinds of field to deal with.
class Spinner : public engine::Component {
 public:
  float speed = 1;
  engine::Ref<engine::Transform> target;
  void update() override {}
};

// Overrides no frame callback: the frame should not pay for it at all.
class Empty : public engine::Component {};

// Overrides update() alone, with a trivial body.
class Updating : public engine::Component {
 public:
  long ticks = 0;
  void update() override { ++ticks; }
};

// A field added to Spinner stays unknown to reflection until it is listed here.
const engine::Reflect<Spinner, engine::Component> reflectSpinner{
    "BenchSpinner", [](auto& r) { r.field("speed", &Spinner::speed).field("target", &Spinner::target); }};
const engine::Reflect<Empty, engine::Component> reflectEmpty{"BenchEmpty", [](auto&) {}};

// Times a copy together with its destruction, so copies do not pile up under the container. The
// template has 20 objects: the root and 19 children, where every fourth child starts a new chain
// at the root. That gives four chains of four (0-3, 4-7, 8-11, 12-15) and one of three (16-18).
void BM_InstantiateTemplate20(benchmark::State& state) {
  engine::setConsoleLogging(false);
  engine::Scene scene;
  engine::GameObject* root = scene.createObject("template");
  root->setActive(false);
  engine::Transform* parent = &root->transform();
  for (int i = 0; i < 19; ++i) {
    engine::GameObject* child = scene.createObject("child", i % 4 == 0 ? &root->transform() : parent);
    auto* s = child->addComponent<Spinner>();
    s->target = &root->transform();
    parent = &child->transform();
  }
  engine::GameObject* container = scene.createObject("container");
  for (auto _ : state) {
    engine::GameObject* copy = engine::instantiate(*root, &container->transform());
    benchmark::DoNotOptimize(copy);
    scene.destroyImmediate(copy);
    if (state.iterations() % 64 == 0) scene.step(0.0);
  }
}
BENCHMARK(BM_InstantiateTemplate20);

// Whole frames over N components of type C, each on an object of its own.
template <typename C>
void frameOver(benchmark::State& state) {
  engine::setConsoleLogging(false);
  engine::Scene scene;
  for (int i = 0; i < state.range(0); ++i) scene.createObject("e")->addComponent<C>();
  // Three frames run before the count is taken, so allocations made by the first frames stay out
  // of the per-frame figure.
  for (int i = 0; i < 3; ++i) scene.step(1.0 / 60.0);
  long frames = 0;
  const long before = bench::allocationCount();
  for (auto _ : state) {
    scene.step(1.0 / 60.0);
    ++frames;
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(bench::allocationCount() - before) /
                                                          static_cast<double>(frames ? frames : 1));
}

// Uses the same object count as the updating benchmark below, so the gap between the two is the
// price of 10,000 trivial updates.
void BM_FrameEmptyComponents(benchmark::State& state) { frameOver<Empty>(state); }
BENCHMARK(BM_FrameEmptyComponents)->Arg(10000);

void BM_FrameUpdatingComponents(benchmark::State& state) { frameOver<Updating>(state); }
BENCHMARK(BM_FrameUpdatingComponents)->Arg(10000);

// The naive baseline: a node's world matrix is its parent's, recursively, times its own,
// rebuilt on every read.
struct NaiveNode {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  const NaiveNode* parent = nullptr;
};

// Scale applies first, then rotation, then translation, and the parent's matrix multiplies from
// the left. Nothing is cached: one 40-node tree costs 1*1 + 3*2 + 9*3 + 27*4 = 142 local matrices
// per pass.
glm::mat4 naiveWorld(const NaiveNode& n) {
  const glm::mat4 local =
      glm::translate(glm::mat4(1.0f), n.position) * glm::mat4_cast(n.rotation) * glm::scale(glm::mat4(1.0f), n.scale);
  return n.parent ? naiveWorld(*n.parent) * local : local;
}

// 250 roots, each with three children, nine grandchildren and 27 great-grandchildren
// (10,000 transforms four levels deep). Each iteration moves and turns every root, then
// reads every world position; the same work on the naive baseline is timed beside it.
void BM_TransformHierarchy(benchmark::State& state) {
  engine::setConsoleLogging(false);
  engine::Scene scene;
  std::vector<engine::Transform*> all, roots;
  std::vector<NaiveNode> naive;
  // Child nodes and naiveRoots hold pointers into this vector, so it must never reallocate. The
  // reserve has to cover the benchmark's argument, which is 10,000 too.
  naive.reserve(10000);
  std::vector<NaiveNode*> naiveRoots;
  const glm::quat turn = glm::angleAxis(0.01f, glm::vec3(0, 1, 0));
  // The lambda receives itself as a parameter in order to recurse, and needs the explicit return
  // type for that.
  auto grow = [&](auto& self, engine::Transform* parent, const NaiveNode* naiveParent, int depth) -> void {
    engine::Transform& t = scene.createObject("t", parent)->transform();
    t.setLocalPosition({1.0f, 0.5f * depth, 0.25f});
    t.setLocalRotation(glm::angleAxis(0.3f * depth, glm::vec3(0, 0, 1)));
    // Copies the pose from the engine's transform, so both hierarchies start out equal.
    naive.push_back({t.localPosition(), t.localRotation(), t.localScale(), naiveParent});
    const NaiveNode* node = &naive.back();
    all.push_back(&t);
    if (!parent) {
      roots.push_back(&t);
      naiveRoots.push_back(&naive.back());
    }
    if (depth < 3)
      for (int i = 0; i < 3; ++i) self(self, &t, node, depth + 1);
  };
  // A tree has 1 + 3 + 9 + 27 = 40 nodes, so an argument of 10,000 grows 250 trees.
  for (int r = 0; r < state.range(0) / 40; ++r) grow(grow, nullptr, nullptr, 0);
  double oursSeconds = 0, naiveSeconds = 0;
  glm::vec3 sink(0.0f);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // All roots move before any position is read, so every world position read below depends on a
    // changed root.
    for (engine::Transform* root : roots)
      root->setLocalPositionAndRotation(root->localPosition() + glm::vec3(0.001f), turn * root->localRotation());
    for (engine::Transform* t : all) sink += t->position();
    const auto t1 = std::chrono::steady_clock::now();
    for (NaiveNode* root : naiveRoots) {
      root->position += glm::vec3(0.001f);
      root->rotation = turn * root->rotation;
    }
    // Column 3 of the world matrix is the translation, the counterpart of position() above.
    for (const NaiveNode& n : naive) sink += glm::vec3(naiveWorld(n)[3]);
    const auto t2 = std::chrono::steady_clock::now();
    oursSeconds += std::chrono::duration<double>(t1 - t0).count();
    naiveSeconds += std::chrono::duration<double>(t2 - t1).count();
    // Only the engine's part becomes the benchmark's reported time; the naive pass shows up in the
    // ratio alone.
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  // Both passes add into sink, so using it here keeps the compiler from dropping either one's
  // reads.
  benchmark::DoNotOptimize(sink);
  state.counters["transforms"] = static_cast<double>(all.size());
  // Compares the summed times: 30 ms naive against 10 ms for the engine gives 3, and a value above
  // 1 means the engine is faster.
  state.counters["naive_over_ours"] = oursSeconds > 0 ? naiveSeconds / oursSeconds : 0;
}
BENCHMARK(BM_TransformHierarchy)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main() for the whole program, so no other linked source may define one.
BENCHMARK_MAIN();
