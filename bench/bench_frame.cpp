// Whole frames of what a player sees on the main menu: the game scene from the content
// (camera, light and fog, the arena with its props, the player's weapons, the UI root with
// the main menu), three props rings and 2,000 swarm elements hovering in front of the player.
//
// BM_FrameGL draws every frame with the OpenGL back end into a hidden window (Mesa's
// software GL under Xvfb in CI). cpu_ms is the frame as the game loop runs it (events, the
// scene step, the drawing calls issued); total_ms adds glFinish, so the picture is done.
// It skips without a display. BM_FrameCpuModel runs the same frames without GL: the step
// plus what the renderer packs each frame (instances per batch, particles) and the UI
// layout. Times are medians over the iterations.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/content.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/desktop/window.h"
#include "engine/input/input.h"
#include "engine/math/random.h"
#include "engine/render/camera.h"
#include "engine/render/frame_packing.h"
#include "engine/render/gl/scene_renderer.h"
#include "engine/render/gl/ui_renderer.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/render/render_world.h"
#include "engine/system/application.h"
#include "engine/text/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_metrics.h"
#include "game/core/core_controller.h"
#include "game/swarm/props_generator.h"
#include "game/swarm/swarm_group.h"
#include "game/swarm/swarm_manager.h"

namespace {

constexpr int kElements = 2000;
constexpr int kRings = 3;
constexpr int kGroups = 100;
constexpr double kFrameTime = 1.0 / 60.0;
constexpr const char* kArenas[] = {"arenas/dusk_plaza.json", "arenas/crystal_field.json", "arenas/ruins.json"};

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

class FrameScene {
 public:
  // withExtras: the benchmark's props rings and 2,000 elements join the scene.
  FrameScene(int width, int height, bool withExtras = true)
      : dataDir_(std::filesystem::temp_directory_path() / dataName()) {
    engine::setConsoleLogging(false);
    engine::Random::seed(7);
    engine::ApplicationConfig config;
    config.dataDir = dataDir_;
    engine::Application::configure(config);
    useFontMetrics();
    content_ = std::make_unique<engine::ContentLibrary>(engine::Application::contentPath());
    engine::registerBuiltinMeshes(*content_);
    engine::registerBuiltinClips(*content_);
    content_->loadScene("scenes/game.json", scene);
    scene.input().setScreenSize(width, height);
    // The menu's show animation ends and the arena, player and first section stand.
    const long loaded = bench::allocationCount();
    for (int i = 0; i < 30; ++i) step();
    startAllocations_ = bench::allocationCount() - loaded;
    swarm_ = scene.findObjectOfType<SwarmManager>();
    if (!withExtras) return;
    engine::Transform* dynamic = scene.findObjectOfType<CoreController>()->dynamicCont.get();
    addRings(*dynamic);
    addElements(*dynamic);
    for (int i = 0; i < 10; ++i) step();
  }
  ~FrameScene() {
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }

  void step() { scene.step(kFrameTime, kFrameTime); }
  int elements() const { return swarm_->ElemCount(); }
  SwarmManager& swarm() { return *swarm_; }
  int rings() const { return rings_; }
  // Allocations of the first 30 frames (the first level loaded behind the menu).
  long startAllocations() const { return startAllocations_; }

  // Declared before the content, so the scene's objects go first.
  engine::Scene scene;

 private:
  static std::string dataName() { return "swarm-bench-frame-" + std::to_string(getpid()); }

  static void useFontMetrics() {
    static std::unique_ptr<engine::FontFaceMetrics> metrics;
    if (metrics) return;
    if (const engine::Font* font = engine::Font::defaultFont()) {
      metrics = std::make_unique<engine::FontFaceMetrics>(*font);
      engine::setFontMetrics(metrics.get());
    }
  }

  // The arena the game built brings its props rings; the other arenas' generators add rings
  // until there are three.
  void addRings(engine::Transform& parent) {
    std::vector<PropsGenerator*> generators;
    scene.findObjectsOfType(generators);
    rings_ = static_cast<int>(generators.size());
    for (const char* arena : kArenas) {
      const auto* root = content_->loadAs<engine::GameObject>(arena);
      for (engine::Transform* child : root->transform().children()) {
        if (rings_ >= kRings) return;
        if (!child->gameObject().getComponent<PropsGenerator>()) continue;
        engine::instantiate(child->gameObject(), &parent);
        ++rings_;
      }
    }
  }

  // Groups in a block 14 to 30 units ahead of the camera, about as wide as the view; the
  // swarm manager registers and moves their elements as in play (the game's own cap on live
  // elements is for spawning in play).
  void addElements(engine::Transform& parent) {
    const engine::Transform& eye = scene.subsystem<engine::RenderWorld>().mainCamera()->transform();
    engine::GameObject* block = scene.createObject("BenchSwarm", &parent);
    block->transform().setPosition(eye.position() + eye.forward() * 14.0f);
    block->transform().setRotation(eye.rotation());
    const int missing = std::max(0, kElements - swarm_->ElemCount());
    for (int g = 0; g < kGroups; ++g) {
      auto* group = scene.createObject("Group", &block->transform())->addComponent<SwarmGroup>();
      const int column = g % 10, row = g / 10 % 5, layer = g / 50;
      group->transform().setLocalPosition({static_cast<float>(column) * 2.0f - 9.0f,
                                           static_cast<float>(row) * 2.0f - 2.0f, static_cast<float>(layer) * 16.0f});
      group->initCount = missing / kGroups + (g < missing % kGroups ? 1 : 0);
      group->maxRadius = 0.7f;
      group->Spawn(swarm_, &block->transform());
    }
  }

  std::filesystem::path dataDir_;
  std::unique_ptr<engine::ContentLibrary> content_;
  SwarmManager* swarm_ = nullptr;
  int rings_ = 0;
  long startAllocations_ = 0;
};

void report(benchmark::State& state, const FrameScene& frame, const std::vector<double>& cpu) {
  state.counters["cpu_ms"] = median(cpu);
  state.counters["elements"] = frame.elements();
  state.counters["rings"] = frame.rings();
  state.counters["renderers"] = frame.scene.findSubsystem<engine::RenderWorld>()->rendererCount();
}

void BM_FrameGL(benchmark::State& state) {
  std::string error;
  engine::WindowConfig config;
  config.title = "Swarm Arena benchmark";
  config.hidden = true;
  config.vsync = false;
  auto window = engine::Window::open(config, error);
  if (!window) {
    state.SkipWithError(("needs a window with OpenGL 3.3, " + error + "; run it under X, e.g. Xvfb").c_str());
    return;
  }
  FrameScene frame(window->drawableWidth(), window->drawableHeight());
  engine::gl::SceneRenderer renderer;
  engine::gl::UiRenderer ui;
  if (!renderer.init(error) || !ui.init(error)) {
    state.SkipWithError(("cannot set up drawing: " + error).c_str());
    return;
  }
  engine::Scene& scene = frame.scene;
  const engine::Subscription pump = scene.frameStarted.subscribe([&] { window->pumpEvents(scene); });
  const engine::Subscription draw = scene.render.subscribe([&] {
    renderer.draw(scene, window->drawableWidth(), window->drawableHeight());
    ui.draw(scene, window->drawableWidth(), window->drawableHeight());
  });
  for (int i = 0; i < 5; ++i) frame.step(), glFinish();
  std::vector<double> cpu, total, drawCalls;
  cpu.reserve(4096), total.reserve(4096), drawCalls.reserve(4096);
  for (auto _ : state) {
    const auto start = Clock::now();
    frame.step();
    cpu.push_back(msSince(start));
    glFinish();
    total.push_back(msSince(start));
    drawCalls.push_back(renderer.drawCalls() + ui.drawCalls());
  }
  scene.frameStarted.unsubscribe(pump);
  scene.render.unsubscribe(draw);
  report(state, frame, cpu);
  state.counters["total_ms"] = median(total);
  state.counters["draw_calls"] = median(drawCalls);
  state.counters["ui_draw_calls"] = ui.drawCalls();
}
BENCHMARK(BM_FrameGL)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The renderer's per-frame CPU work without GL: instances packed per batch, particles,
// the UI laid out. batches is what the GL back end turns into instanced draw calls.
void BM_FrameCpuModel(benchmark::State& state) {
  FrameScene frame(540, 960);
  engine::Scene& scene = frame.scene;
  std::vector<std::pair<float, int>> order;
  std::vector<float> instances, particles;
  std::vector<engine::Canvas*> canvases;
  instances.reserve(engine::kInstanceFloats * 4096);
  int batches = 0;
  const engine::Subscription draw = scene.render.subscribe([&] {
    engine::RenderWorld& world = scene.subsystem<engine::RenderWorld>();
    const engine::Camera* camera = world.mainCamera();
    const glm::vec3 eye = camera ? camera->transform().position() : glm::vec3(0.0f);
    batches = 0;
    for (const engine::RenderBatch* b : world.batches()) {
      const engine::Material* m = b->material.get();
      if (!m || !b->mesh.get()) continue;
      benchmark::DoNotOptimize(engine::packInstances(*b, eye, m->transparent, order, instances).data());
      ++batches;
    }
    engine::packParticles(world.particleSystems(), particles);
    benchmark::DoNotOptimize(particles.data());
    engine::Canvas::rootCanvases(&scene, canvases);
    for (engine::Canvas* c : canvases) c->updateLayout();
  });
  std::vector<double> cpu;
  cpu.reserve(4096);
  for (auto _ : state) {
    const auto start = Clock::now();
    frame.step();
    cpu.push_back(msSince(start));
  }
  scene.render.unsubscribe(draw);
  report(state, frame, cpu);
  state.counters["batches"] = batches;
}
BENCHMARK(BM_FrameCpuModel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Heap allocations per frame of the game scene as it is, without the benchmark's extra
// swarm: on the main menu, then in play (the first section's spawners and swarm at work,
// every element killed twice a second as a player's shots would, so that elements die,
// fall, are swept and spawned again, sections end, are saved and the next ones come),
// each over two run lengths, so that a one-off cost shows as a difference between them.
// Play is counted from the first frame after Go: the level was loaded (its content made,
// its pools filled) in the warm-up behind the menu. start_allocs is that warm-up's total
// (the first 30 frames of the scene), go_allocs the switch from the menu to the play
// screen (Go itself), game_allocs the whole run's allocations per frame, warm-up, menu,
// Go and play together. SA_ALLOC_TRACE=1 in the environment writes the call
// stacks of the play frames' allocations to stderr.
void BM_FrameAllocations(benchmark::State& state) {
  FrameScene frame(540, 960, false);
  CoreController* core = frame.scene.findObjectOfType<CoreController>();
  bool killing = false;
  long total = frame.startAllocations();
  int frames = 30;
  const auto perFrame = [&](int count) {
    const long before = bench::allocationCount();
    for (int i = 0; i < count; ++i) {
      if (killing && i % 30 == 29) frame.swarm().KillAllElem();
      frame.step();
    }
    const long made = bench::allocationCount() - before;
    total += made, frames += count;
    return static_cast<double>(made) / count;
  };
  double menuShort = 0, menuLong = 0, playShort = 0, playLong = 0;
  for (auto _ : state) {
    menuShort = perFrame(60);
    menuLong = perFrame(240);
  }
  killing = true;
  const long beforeGo = bench::allocationCount();
  core->Go();
  const long goAllocations = bench::allocationCount() - beforeGo;
  total += goAllocations;
  bench::traceAllocations(true);
  playShort = perFrame(60);
  playLong = perFrame(240);
  bench::traceAllocations(false);
  bench::printAllocationTrace();
  state.counters["start_allocs"] = static_cast<double>(frame.startAllocations());
  state.counters["go_allocs"] = static_cast<double>(goAllocations);
  state.counters["menu_allocs_60"] = menuShort;
  state.counters["menu_allocs_240"] = menuLong;
  state.counters["play_allocs_60"] = playShort;
  state.counters["play_allocs_240"] = playLong;
  state.counters["game_allocs"] = static_cast<double>(total) / frames;
  state.counters["elements"] = frame.elements();
}
BENCHMARK(BM_FrameAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
