#include "app/runner.h"

#include "app/session.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/level_print.h"
#include "app/run_record.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/system/application.h"
#include "engine/system/file_io.h"
#include "game/core/score_controller.h"
#include "game/saved_data/saved_data_controller.h"
#include "game/swarm/swarm_manager.h"

namespace {

// An unbounded headless run (no --frames or --seconds) stops after this much game time.
constexpr double kDefaultHeadlessSeconds = 60.0;

// Turns the bot on or off. Runs at the start of a frame, so the game sees the bot's fingers
// lift this frame; the lifts are the bot's, not input of the run.
void switchBot(Session& s, bool on, const BotModel& model) {
  if (on == static_cast<bool>(s.bot)) return;
  if (on) {
    s.bot = std::make_unique<Autoplay>(s.scene, model);
    return;
  }
  s.bot.reset();
  engine::InputState& input = s.scene.input();
  const engine::InputState::Unfiltered bot(input);
  for (int i = 0; i < input.touchCount(); ++i) {
    const engine::Touch& t = input.touch(i);
    if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled)
      input.touchUp(t.fingerId, t.position);
  }
}

// Joins the input script to the run: the script's commands (screenshots, the bot, quitting)
// and the run report's events raised as the script's signals, so a script can wait for
// what the game shows.
class ScriptLink {
 public:
  ScriptLink(Session& s, engine::Platform& platform, const BotModel& bot, RunRecorder* recorder)
      : s_(s), platform_(platform), bot_(bot), recorder_(recorder) {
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
        if (recorder_) recorder_->botSwitched(s_.scene.clock().frameCount, e.on);
        switchBot(s_, e.on, bot_);
        break;
      case engine::ScriptedEvent::Kind::Quit:
        engine::Application::quit();
        break;
      default:
        break;
    }
  }

  Session& s_;
  engine::Platform& platform_;
  const BotModel bot_;  // of --bot
  RunRecorder* recorder_;
  std::vector<std::filesystem::path> screenshots_;
  bool toldHeadless_ = false;
};

bool shouldStop(const Options& o, engine::Scene& scene) {
  const auto& clock = scene.clock();
  if (o.frames && clock.frameCount >= *o.frames) return true;
  if (o.seconds && clock.time + 1e-9 >= *o.seconds) return true;
  return engine::Application::quitRequested();
}

// Whether the saved file missed the latest save (the summary says so, and the exit status).
bool saveFailed(Session& s) {
  const SavedDataController* saved = s.scene.findObjectOfType<SavedDataController>(true);
  return saved && saved->SaveFailed();
}

// A revive continues its game: it starts no new one, and the game over it answers is no loss.
// A game left for the menu ends as a lost one.
void printSummary(const Session& s, bool saveFailed) {
  const RunReport& r = *s.report;
  const auto json = r.toJson();
  const int revives = r.count("onRevive");
  std::cout << "swarm-arena: ran " << s.scene.clock().frameCount << " frames, " << s.scene.clock().time
            << " s of game time; games started " << r.count("onGameStarted") - revives << ", won "
            << r.count("onGameWon") << ", lost " << r.count("onGameOver") - revives + r.count("onGameLeft")
            << ", revives " << revives << "; seed " << s.seed;
  const auto& final = json["final"];
  if (final.contains("levelIdx")) {
    std::cout << (saveFailed ? "; the save failed: level " : "; saved level ")
              << shownLevel(final["levelIdx"].get<std::int64_t>()) << ", best score " << final["bestScore"]
              << ", coins " << final["coins"] << (saveFailed ? " are not in the data folder" : "");
  }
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
  // A replay's own data folder goes once the session that writes to it is gone.
  ~GameLoop() override {
    link_.reset();
    session_.reset();
    std::error_code ignored;
    if (!replayData_.empty()) std::filesystem::remove_all(replayData_, ignored);
  }
  GameLoop(const GameLoop&) = delete;
  GameLoop& operator=(const GameLoop&) = delete;

  bool start() override {
    std::string error;
    if (!options_.replay.empty() && !prepareReplay(error)) {
      std::cerr << "swarm-arena: " << error << "\n";
      exitCode_ = 2;
      return false;
    }
    configureApplication(options_);
    if (!options_.record.empty()) {
      if (!options_.seed) options_.seed = drawRunSeed();
      recorder_ = std::make_unique<RunRecorder>(options_, *options_.seed);
    }
    session_ = openSession(options_, error);
    if (session_) attachRecordOrReplay();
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
    link_ = std::make_unique<ScriptLink>(*session_, platform_, botModel(), recorder_.get());
    return true;
  }

  bool frame(double realSeconds) override {
    Session& s = *session_;
    if (shouldStop(bounded_, s.scene) || platform_.quitRequested()) return false;
    const double frameTime =
        replayer_ ? replayer_->frameTime(s.scene.clock().frameCount + 1) : options_.frameTime.value_or(realSeconds);
    s.step(frameTime, frameTime);
    if (recorder_) recorder_->frameDone(frameTime);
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
    if (recorder_) recorder_->detach(*session_);
    if (replayer_) replayer_->detach(*session_);
    platform_.detach();
    Session& s = *session_;
    {
      const engine::RandomScope bound = s.bind();
      s.scene.quit();
    }
    const bool failed = saveFailed(s);
    printSummary(s, failed);
    if (failed) exitCode_ = 1;
    if (!options_.report.empty() && !writeReport(options_, *s.report)) exitCode_ = 1;
    if (recorder_) {
      const std::string error = recorder_->write(options_.record, s.scene.clock().frameCount);
      if (!error.empty()) {
        std::cerr << "swarm-arena: cannot write the run record: " << error << "\n";
        exitCode_ = 1;
      }
    }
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

  // A replay runs its recorded frames one after another, whatever their lengths.
  double fixedFrameTime() const override { return replayer_ ? kHeadlessFrameTime : options_.frameTime.value_or(0); }

  bool finished() const { return finished_; }
  int exitCode() const { return exitCode_; }

 private:
  BotModel botModel() const { return BotModel::named(options_.bot).value_or(BotModel::perfect()); }

  // Reads the record, takes its options, and starts the run from its saved game and
  // preferences in a data folder of its own (--data-dir, empty, or a temporary one).
  bool prepareReplay(std::string& error) {
    try {
      replayer_ = std::make_unique<RunReplayer>(RunRecord::read(options_.replay));
    } catch (const std::exception& e) {
      error = e.what();
      return false;
    }
    replayOptions(replayer_->record(), options_);
    std::error_code ec;
    if (options_.dataDir.empty()) {
      std::string folder = (std::filesystem::temp_directory_path() / "swarm-replay-XXXXXX").string();
      if (!mkdtemp(folder.data())) {
        error = "cannot make a data folder for the replay";
        return false;
      }
      options_.dataDir = replayData_ = folder;
    } else if (std::filesystem::exists(options_.dataDir, ec) && !std::filesystem::is_empty(options_.dataDir, ec)) {
      error = "--replay starts from the recorded saved game: --data-dir " + options_.dataDir.string() +
              " must be empty or new";
      return false;
    }
    std::filesystem::create_directories(options_.dataDir, ec);
    const RunRecord& r = replayer_->record();
    for (const auto& [name, text] : {std::pair{"save.json", r.save}, std::pair{"prefs.json", r.prefs}}) {
      if (!text) continue;
      error = engine::writeFileAtomic(options_.dataDir / name, *text);
      if (!error.empty()) return false;
    }
    return true;
  }

  // Before the back end attaches, so the record keeps (and the replay drops) all it feeds.
  void attachRecordOrReplay() {
    if (recorder_) recorder_->attach(*session_);
    if (replayer_) replayer_->attach(*session_, [this](bool on) { switchBot(*session_, on, botModel()); });
  }

  Options options_;
  engine::Platform& platform_;
  std::unique_ptr<RunRecorder> recorder_;
  std::unique_ptr<RunReplayer> replayer_;
  std::filesystem::path replayData_;  // made for the replay, removed after it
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
