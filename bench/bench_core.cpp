// Engine core benchmarks: instantiating a template, and one frame over many components.

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"

namespace {

class Spinner : public engine::Component {
 public:
  float speed = 1;
  engine::Ref<engine::Transform> target;
  void update() override {}
};

class Empty : public engine::Component {
 public:
  void update() override {}
  void fixedUpdate() override {}
  void lateUpdate() override {}
};

const engine::Reflect<Spinner, engine::Component> reflectSpinner{
    "BenchSpinner", [](auto& r) { r.field("speed", &Spinner::speed).field("target", &Spinner::target); }};
const engine::Reflect<Empty, engine::Component> reflectEmpty{"BenchEmpty", [](auto&) {}};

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

void BM_FrameEmptyComponents(benchmark::State& state) {
  engine::setConsoleLogging(false);
  engine::Scene scene;
  for (int i = 0; i < state.range(0); ++i) scene.createObject("e")->addComponent<Empty>();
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
BENCHMARK(BM_FrameEmptyComponents)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
