#include "app/runner.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "engine/app/application.h"
#include "engine/app/file_io.h"
#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/scripted_input.h"

namespace {

constexpr double kFrameTime = 1.0 / 60.0;
constexpr const char* kGameScene = "scenes/game.json";

bool shouldStop(const Options& o, const engine::Scene& scene) {
  auto& clock = const_cast<engine::Scene&>(scene).clock();
  if (o.frames && clock.frameCount >= *o.frames) return true;
  if (o.seconds && clock.time + 1e-9 >= *o.seconds) return true;
  return engine::Application::quitRequested();
}

bool writeReport(const Options& o, engine::Scene& scene) {
  nlohmann::ordered_json report;
  report["frames"] = scene.clock().frameCount;
  report["gameTime"] = scene.clock().time;
  report["events"] = nlohmann::ordered_json::array();
  report["final"] = nlohmann::ordered_json::object();
  const std::string text = report.dump(2) + "\n";
  if (o.report == "-") {
    std::cout << text;
    return true;
  }
  const std::string error = engine::writeFileAtomic(o.report, text);
  if (error.empty()) return true;
  std::cerr << "swarm-arena: cannot write the report: " << error << "\n";
  return false;
}

}  // namespace

int runGame(const Options& options) {
  engine::ApplicationConfig config;
  config.dataDir = options.dataDir;
  config.contentDir = options.contentDir;
  config.dev = options.dev;
  engine::Application::configure(config);

  engine::Scene scene;
  engine::ContentLibrary content(engine::Application::contentPath());
  engine::ScriptedInput script;
  try {
    if (!options.input.empty()) script = engine::ScriptedInput::fromFile(options.input);
    content.loadScene(kGameScene, scene);
  } catch (const std::exception& e) {
    std::cerr << "swarm-arena: " << e.what() << "\n";
    return 1;
  }
  script.attach(scene);

  const bool bounded = options.frames || options.seconds;
  if (!options.headless || !bounded) {
    if (!options.headless) engine::logWarning("No window back end yet: running headless");
  }
  const long defaultFrames = 600;
  while (!shouldStop(options, scene)) {
    scene.step(kFrameTime, kFrameTime);
    if (!bounded && scene.clock().frameCount >= defaultFrames) break;
  }
  scene.quit();
  std::cout << "swarm-arena: ran " << scene.clock().frameCount << " frames, " << scene.clock().time
            << " s of game time\n";
  if (!options.report.empty() && !writeReport(options, scene)) return 1;
  return 0;
}
