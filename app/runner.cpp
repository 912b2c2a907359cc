#include "app/runner.h"

#include "app/session.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/app/application.h"
#include "engine/app/file_io.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/imgui_layer.h"
#include "engine/platform/window.h"
#include "engine/render/gl/scene_renderer.h"
#include "engine/render/gl/ui_renderer.h"

namespace {

// An unbounded headless run (no --frames or --seconds) stops after this much game time.
constexpr double kDefaultHeadlessSeconds = 60.0;

bool shouldStop(const Options& o, engine::Scene& scene) {
  const auto& clock = scene.clock();
  if (o.frames && clock.frameCount >= *o.frames) return true;
  if (o.seconds && clock.time + 1e-9 >= *o.seconds) return true;
  return engine::Application::quitRequested();
}

void printSummary(const Session& s) {
  const RunReport& r = *s.report;
  const auto json = r.toJson();
  std::cout << "swarm-arena: ran " << s.scene.clock().frameCount << " frames, " << s.scene.clock().time
            << " s of game time; games started " << r.count("onGameStarted") << ", won " << r.count("onGameWon")
            << ", lost " << r.count("onGameOver");
  const auto& final = json["final"];
  if (final.contains("levelIdx"))
    std::cout << "; saved level " << final["levelIdx"].get<long long>() + 1 << ", best score " << final["bestScore"]
              << ", coins " << final["coins"];
  std::cout << "\n";
}

bool writeReport(const Options& o, const RunReport& r) {
  const std::string text = r.toJson().dump(2) + "\n";
  if (o.report == "-") {
    std::cout << text;
    return true;
  }
  const std::string error = engine::writeFileAtomic(o.report, text);
  if (error.empty()) return true;
  std::cerr << "swarm-arena: cannot write the report: " << error << "\n";
  return false;
}

void runHeadless(const Options& o, Session& s) {
  Options bounded = o;
  if (!o.frames && !o.seconds) bounded.seconds = kDefaultHeadlessSeconds;
  while (!shouldStop(bounded, s.scene)) stepHeadless(s);
}

// Returns false when the window could not be opened (the caller runs headless instead).
bool runWindowed(const Options& o, Session& s, int& exitCode) {
  std::string error;
  auto window = engine::Window::open({}, error);
  if (!window) {
    engine::logWarning("No window (" + error + "): running headless");
    return false;
  }
  engine::Window& w = *window;
  engine::gl::SceneRenderer renderer;
  if (!renderer.init(error)) {
    std::cerr << "swarm-arena: cannot set up drawing: " << error << "\n";
    exitCode = 1;
    return true;
  }
  engine::gl::UiRenderer ui;
  if (!ui.init(error)) {
    std::cerr << "swarm-arena: cannot set up drawing: " << error << "\n";
    exitCode = 1;
    return true;
  }
  engine::ImguiLayer gui(w.handle(), w.context(), o.dev);
  engine::AudioDevice audio(s.scene);
  w.setEventFilter([&](const SDL_Event& e) { return gui.handleEvent(e); });
  const engine::Subscription pump = s.scene.frameStarted.subscribe([&] { w.pumpEvents(s.scene); });
  const engine::Subscription draw = s.scene.render.subscribe([&] {
    renderer.draw(s.scene, w.drawableWidth(), w.drawableHeight());
    ui.draw(s.scene, w.drawableWidth(), w.drawableHeight());
    gui.draw(s.scene, renderer.drawCalls() + ui.drawCalls());
  });
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (!shouldStop(o, s.scene) && !w.quitRequested()) {
    const auto frameStart = Clock::now();
    const double real = std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    s.scene.step(real, real);
    if (!o.screenshot.empty() && s.scene.clock().frameCount == o.screenshotFrame) {
      if (!w.writeScreenshot(o.screenshot, error)) {
        std::cerr << "swarm-arena: " << error << "\n";
        exitCode = 1;
      }
    }
    w.swap();
    // Honour the target frame rate even when vsync is off or unavailable.
    const int fps = engine::Application::targetFrameRate() > 0 ? engine::Application::targetFrameRate() : 60;
    const auto budget = std::chrono::duration<double>(1.0 / fps);
    const auto spent = Clock::now() - frameStart;
    if (spent < budget) std::this_thread::sleep_for(budget - spent);
  }
  s.scene.frameStarted.unsubscribe(pump);
  s.scene.render.unsubscribe(draw);
  return true;
}

}  // namespace

int runGame(const Options& options) {
  configureApplication(options);
  std::string error;
  std::unique_ptr<Session> session = openSession(options, error);
  if (!session) {
    std::cerr << "swarm-arena: " << error << "\n";
    return 1;
  }
  Session& s = *session;
  int exitCode = 0;
  if (options.headless || !runWindowed(options, s, exitCode)) runHeadless(options, s);
  s.scene.quit();
  printSummary(s);
  if (!options.report.empty() && !writeReport(options, *s.report)) return 1;
  return exitCode;
}
