#include "app/runner.h"

#include "app/session.h"

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/level_print.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/system/application.h"
#include "engine/system/file_io.h"
#include "game/core/score_controller.h"
#include "game/swarm/swarm_manager.h"

namespace {

// An unbounded headless run (no --frames or --seconds) stops after this much game time.
constexpr double kDefaultHeadlessSeconds = 60.0;

// Joins the input script to the run: the script's commands (screenshots, the bot, quitting)
// and the run report's events raised as the script's signals, so a script can wait for
// what the game shows.
class ScriptLink {
 public:
  ScriptLink(Session& s, engine::Platform& platform, const BotModel& bot) : s_(s), platform_(platform), bot_(bot) {
    s.script.setCommandHandler([this](const engine::ScriptedEvent& e) { command(e); });
    s.report->setListener([this](const std::string& name) {
      s_.script.signal(name, s_.scene.clock().unscaledTime, s_.scene.clock().frameCount);
    });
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
  bool writeScreenshots() {
    bool ok = true;
    std::string error;
    for (const auto& file : screenshots_) {
      if (platform_.writeScreenshot(file, error)) continue;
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
        if (platform_.draws()) {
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
      s_.bot = std::make_unique<Autoplay>(s_.scene, bot_);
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
  engine::Platform& platform_;
  const BotModel bot_;  // of --bot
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
            << ", lost " << r.count("onGameOver") << "; seed " << s.seed;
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

// What the platform drives: the session opened once the platform is ready, one scene step
// per frame with the script's commands and screenshots, and the summary and report at the
// end.
class GameLoop : public engine::FrameLoop {
 public:
  GameLoop(const Options& options, engine::Platform& platform) : options_(options), platform_(platform) {}

  bool start() override {
    configureApplication(options_);
    std::string error;
    session_ = openSession(options_, error);
    if (session_ && !platform_.attach(session_->scene, error)) session_.reset();
    if (!session_) {
      std::cerr << "swarm-arena: " << error << "\n";
      exitCode_ = 1;
      return false;
    }
    session_->report->keepEvents(!options_.report.empty());
    bounded_ = options_;
    if (!platform_.draws() && !options_.frames && !options_.seconds) bounded_.seconds = kDefaultHeadlessSeconds;
    // The manager lives as long as the scene: it is looked up once, not every drawn frame.
    platform_.addCounter("swarm elements", [s = session_.get(), swarm = engine::Ref<SwarmManager>()]() mutable {
      if (!swarm) swarm = s->scene.findObjectOfType<SwarmManager>();
      return swarm ? static_cast<long>(swarm->ElemCount()) : 0L;
    });
    link_ =
        std::make_unique<ScriptLink>(*session_, platform_, BotModel::named(options_.bot).value_or(BotModel::perfect()));
    return true;
  }

  bool frame(double realSeconds) override {
    Session& s = *session_;
    if (shouldStop(bounded_, s.scene) || platform_.quitRequested()) return false;
    const double frameTime = options_.frameTime.value_or(realSeconds);
    s.step(frameTime, frameTime);
    if (platform_.draws() && !options_.screenshot.empty() && s.scene.clock().frameCount == options_.screenshotFrame) {
      std::string error;
      if (!platform_.writeScreenshot(options_.screenshot, error)) {
        std::cerr << "swarm-arena: " << error << "\n";
        exitCode_ = 1;
      }
    }
    if (!link_->writeScreenshots()) exitCode_ = 1;
    return true;
  }

  void finish() override {
    finished_ = true;
    if (!session_) return;
    link_.reset();
    platform_.detach();
    Session& s = *session_;
    {
      const engine::RandomScope bound = s.bind();
      s.scene.quit();
    }
    printSummary(s);
    if (!options_.report.empty() && !writeReport(options_, *s.report)) exitCode_ = 1;
  }

  // The game's state for a test watching the page: frames, game time, the live score and
  // the run report's event counts and saved values.
  std::string status() const {
    nlohmann::ordered_json out;
    if (!session_) return out.dump();
    const Session& s = *session_;
    out["frames"] = s.scene.clock().frameCount;
    out["gameTime"] = s.scene.clock().time;
    const ScoreController* score = s.scene.findObjectOfType<ScoreController>();
    out["score"] = score ? score->Score() : 0;
    nlohmann::ordered_json counts = nlohmann::ordered_json::object();
    for (const auto& [name, n] : s.report->counts()) counts[name] = n;
    out["events"] = counts;
    out["final"] = s.report->toJson()["final"];
    return out.dump();
  }

  double fixedFrameTime() const override { return options_.frameTime.value_or(0); }

  bool finished() const { return finished_; }
  int exitCode() const { return exitCode_; }

 private:
  const Options options_;
  engine::Platform& platform_;
  Options bounded_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<ScriptLink> link_;
  bool finished_ = false;
  int exitCode_ = 0;
};

}  // namespace

int runGame(const Options& options) {
  std::unique_ptr<engine::Platform> platform = engine::createPlatform(options.headless);
  engine::Application::setServices(&platform->services());
  auto loop = std::make_unique<GameLoop>(options, *platform);
  platform->setStatus([game = loop.get()] { return game->status(); });
  platform->run(*loop);
  if (!loop->finished()) {
    // The browser drives the loop from now on: both live as long as the page.
    static_cast<void>(loop.release());
    static_cast<void>(platform.release());
    return 0;
  }
  const int exitCode = loop->exitCode();
  loop.reset();
  platform.reset();
  engine::Application::setServices(nullptr);
  return exitCode;
}
