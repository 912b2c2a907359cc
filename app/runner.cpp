#include "app/runner.h"

#include "app/session.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/level_print.h"
#include "engine/app/application.h"
#include "engine/app/file_io.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/platform/imgui_layer.h"
#include "engine/platform/window.h"
#include "engine/render/gl/scene_renderer.h"
#include "engine/render/gl/ui_renderer.h"
#include "game/swarm/swarm_manager.h"

namespace {

// An unbounded headless run (no --frames or --seconds) stops after this much game time.
constexpr double kDefaultHeadlessSeconds = 60.0;

// Joins the input script to the run: the script's commands (screenshots, the bot, quitting)
// and the run report's events raised as the script's signals, so a script can wait for
// what the game shows.
class ScriptLink {
 public:
  ScriptLink(Session& s, bool windowed) : s_(s), windowed_(windowed) {
    s.script.setCommandHandler([this](const engine::ScriptedEvent& e) { command(e); });
    s.report->setListener([this](const std::string& name) { s_.script.signal(name, s_.scene.clock().unscaledTime); });
  }
  ~ScriptLink() {
    s_.report->setListener(nullptr);
    s_.script.setCommandHandler(nullptr);
    const std::string waiting = s_.script.waitingFor();
    if (!waiting.empty()) engine::logInfo("Scripted input: the run ended while waiting for " + waiting);
  }
  ScriptLink(const ScriptLink&) = delete;
  ScriptLink& operator=(const ScriptLink&) = delete;

  // Screenshots the script asked for in this frame, written once it is drawn. False when
  // one could not be written (the reason is printed).
  bool writeScreenshots(const engine::Window& w) {
    bool ok = true;
    std::string error;
    for (const auto& file : screenshots_) {
      if (w.writeScreenshot(file, error)) continue;
      std::cerr << "swarm-arena: " << error << "\n";
      ok = false;
    }
    screenshots_.clear();
    return ok;
  }

 private:
  void command(const engine::ScriptedEvent& e) {
    switch (e.kind) {
      case engine::ScriptedEvent::Kind::Screenshot:
        if (windowed_) {
          screenshots_.push_back(e.file);
        } else if (!toldHeadless_) {
          toldHeadless_ = true;
          engine::logInfo("Headless run: the input script's screenshots are skipped");
        }
        break;
      case engine::ScriptedEvent::Kind::Autoplay:
        setAutoplay(e.on);
        break;
      case engine::ScriptedEvent::Kind::Quit:
        engine::Application::quit();
        break;
      default:
        break;
    }
  }

  // Runs at the start of a frame, so the game sees the bot's fingers lift this frame.
  void setAutoplay(bool on) {
    if (on == static_cast<bool>(s_.bot)) return;
    if (on) {
      s_.bot = std::make_unique<Autoplay>(s_.scene);
      return;
    }
    s_.bot.reset();
    engine::InputState& input = s_.scene.input();
    for (int i = 0; i < input.touchCount(); ++i) {
      const engine::Touch& t = input.touch(i);
      if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled)
        input.touchUp(t.fingerId, t.position);
    }
  }

  Session& s_;
  bool windowed_;
  std::vector<std::filesystem::path> screenshots_;
  bool toldHeadless_ = false;
};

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
    std::cout << "; saved level " << shownLevel(final["levelIdx"].get<std::int64_t>()) << ", best score "
              << final["bestScore"] << ", coins " << final["coins"];
  std::cout << "\n";
}

bool writeReport(const Options& o, const RunReport& r) {
  const std::string text = r.toJson().dump(2) + "\n";
  if (o.report == "-") {
    std::cout << text;
    return true;
  }
  // Output, not a save: whatever is at the path (a FIFO, a symlink) is written as it is.
  const std::string error = engine::writeFileInPlace(o.report, text);
  if (error.empty()) return true;
  std::cerr << "swarm-arena: cannot write the report: " << error << "\n";
  return false;
}

void runHeadless(const Options& o, Session& s) {
  Options bounded = o;
  if (!o.frames && !o.seconds) bounded.seconds = kDefaultHeadlessSeconds;
  ScriptLink link(s, false);
  while (!shouldStop(bounded, s.scene)) {
    stepHeadless(s);
  }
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
  // The manager lives as long as the scene: it is looked up once, not every drawn frame.
  gui.addCounter("swarm elements", [&s, swarm = engine::Ref<SwarmManager>()]() mutable {
    if (!swarm) swarm = s.scene.findObjectOfType<SwarmManager>();
    return swarm ? static_cast<long>(swarm->ElemCount()) : 0L;
  });
  engine::AudioDevice audio(s.scene);
  w.setEventFilter([&](const SDL_Event& e) { return gui.handleEvent(e); });
  const engine::Subscription pump = s.scene.frameStarted.subscribe([&] { w.pumpEvents(s.scene); });
  const engine::Subscription draw = s.scene.render.subscribe([&] {
    renderer.draw(s.scene, w.drawableWidth(), w.drawableHeight());
    ui.draw(s.scene, w.drawableWidth(), w.drawableHeight());
    gui.draw(s.scene, renderer.drawCalls() + ui.drawCalls());
  });
  ScriptLink link(s, true);
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  auto deadline = last;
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
    if (!link.writeScreenshots(w)) exitCode = 1;
    w.swap();
    // Honour the target frame rate even when vsync is off or unavailable.
    const int fps = engine::Application::targetFrameRate() > 0 ? engine::Application::targetFrameRate() : 60;
    const auto budget = std::chrono::duration<double>(1.0 / fps);
    // Sleeping to a deadline keeps oversleeps from adding up; a frame that ran long
    // restarts the schedule rather than rushing the frames after it.
    deadline += std::chrono::duration_cast<Clock::duration>(budget);
    const auto now = Clock::now();
    if (deadline < now - budget)
      deadline = now;
    else
      std::this_thread::sleep_until(deadline);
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
  s.report->keepEvents(!options.report.empty());
  int exitCode = 0;
  if (options.headless || !runWindowed(options, s, exitCode)) runHeadless(options, s);
  s.scene.quit();
  printSummary(s);
  if (!options.report.empty() && !writeReport(options, *s.report)) return 1;
  return exitCode;
}
