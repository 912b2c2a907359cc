// UI benchmarks: a raycast over a canvas of many graphics.

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_raycast.h"

namespace {

// A canvas of panels of ten images each, every image under the probed point.
void BM_UIRaycast(benchmark::State& state) {
  engine::setConsoleLogging(false);
  engine::Scene scene;
  scene.input().setScreenSize(1080, 1920);
  engine::GameObject* root = scene.createObject("Canvas");
  root->addComponent<engine::RectTransform>();
  root->addComponent<engine::Canvas>();
  engine::Transform* panel = nullptr;
  for (int i = 0; i < state.range(0); ++i) {
    // Starts a new panel at images 0, 10, 20 and so on, so 200 images make 20 panels. Image 0 also
    // ensures that panel is set before its first use.
    if (i % 10 == 0) {
      engine::GameObject* p = scene.createObject("Panel", &root->transform());
      p->addComponent<engine::RectTransform>()->sizeDelta = {800, 800};
      panel = &p->transform();
    }
    engine::GameObject* object = scene.createObject("Image", panel);
    auto* rect = object->addComponent<engine::RectTransform>();
    // The offsets reach at most 60 across and 40 up, well below the image size of 200, so the
    // images differ in position but still share a common area.
    rect->anchoredPosition = {static_cast<float>(i % 7) * 10.0f, static_cast<float>(i % 5) * 10.0f};
    rect->sizeDelta = {200, 200};
    object->addComponent<engine::Image>();
  }
  std::vector<engine::UIRaycastHit> hits;
  // Room for one hit per image, so the vector need not grow while raycasts are timed.
  hits.reserve(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    engine::raycastUI(scene, {560, 980}, hits);
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_UIRaycast)->Arg(200);

}  // namespace
namespace {
// Times updateLayout alone on a flat tree, with every image directly below the canvas. Nothing is
// changed between calls, so each one lays out the same tree.
void BM_UILayout(benchmark::State& state) {
  engine::Scene scene;
  scene.input().setScreenSize(1080, 1920);
  engine::GameObject* root = scene.createObject("Canvas");
  root->addComponent<engine::RectTransform>();
  auto* canvas = root->addComponent<engine::Canvas>();
  for (int i = 0; i < state.range(0); ++i) {
    engine::GameObject* object = scene.createObject("Image", &root->transform());
    object->addComponent<engine::RectTransform>()->sizeDelta = {200, 200};
    object->addComponent<engine::Image>();
  }
  for (auto _ : state) canvas->updateLayout();
}
BENCHMARK(BM_UILayout)->Arg(200);
}
