#include "app/balance.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "app/balance_chart.h"
#include "app/session.h"
#include "engine/core/log.h"
#include "game/core/app_controller.h"
#include "game/core/core_controller.h"
#include "game/core/core_def.h"
#include "game/core/score_controller.h"
#include "game/meta/upgrades_owned.h"
#include "game/saved_data/saved_data_controller.h"
#include "game/saved_data/saved_data_inventory.h"
#include "game/saved_data/saved_data_tu_type.h"

namespace {

// A run still going after this much play is stopped and counts as a loss.
constexpr double kDefaultRunSeconds = 180.0;
// Lost runs listed with their seed per level, so a maker can print their levels.
constexpr int kLostRunsListed = 3;

// The signal that asked the balance to stop (SIGTERM, SIGINT), or 0. Runs end at their next
// frame, so each one removes its data folder on the way out.
std::atomic<int> stopSignal{0};

extern "C" void askToStop(int signal) { stopSignal = signal; }

bool stopAsked() { return stopSignal.load(std::memory_order_relaxed) != 0; }

// Catches the stop signals while it lives, and puts the previous handlers back.
class StopSignals {
 public:
  StopSignals() {
    struct sigaction action = {};
    action.sa_handler = askToStop;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous_[i]);
  }
  ~StopSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
  struct sigaction previous_[std::size(kSignals)] = {};
};

// A fresh data folder for one run, removed with everything in it afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "swarm-arena-balance-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Follows the core controller's events to tell when the game of a run is over.
class GameWatch {
 public:
  GameWatch(engine::Scene& scene, CoreController& core, BalanceRun& result)
      : scene_(scene), core_(core), result_(result) {
    subs_[0] = core.onWarmup.subscribe([this] { onWarmup(); });
    subs_[1] = core.onGameStarted.subscribe([this] { onStarted(); });
    subs_[2] = core.onGameOver.subscribe([this] { onGameOver(); });
    subs_[3] = core.onGameWon.subscribe([this] { finish(true); });
  }
  ~GameWatch() {
    core_.onWarmup.unsubscribe(subs_[0]);
    core_.onGameStarted.unsubscribe(subs_[1]);
    core_.onGameOver.unsubscribe(subs_[2]);
    core_.onGameWon.unsubscribe(subs_[3]);
  }
  GameWatch(const GameWatch&) = delete;
  GameWatch& operator=(const GameWatch&) = delete;

  bool done() const { return done_; }

  void stopAtLimit() {
    result_.timedOut = true;
    result_.score = score();
    result_.duration = started_ ? now() - startedAt_ : 0;
  }

 private:
  double now() const { return scene_.clock().unscaledTime; }
  std::int64_t score() const { return core_.scoreController ? core_.scoreController->Score() : 0; }

  void onWarmup() {
    // A warm-up after the start is a retry: the game ended without a revive. Its clean-up
    // has already cleared the score, so the one of the game over stands.
    if (started_) {
      finish(false);
      return;
    }
    result_.seed = core_.CurrentSeed();
  }
  void onStarted() {
    if (!started_) {
      started_ = true;
      startedAt_ = now();
    } else if (overPending_) {
      result_.revived = true;
    }
    overPending_ = false;
  }
  void onGameOver() {
    result_.score = score();
    if (!core_.CanRevive()) finish(false);
    overPending_ = true;
  }
  void finish(bool won) {
    if (done_) return;
    if (won) result_.score = score();
    result_.won = won;
    result_.duration = now() - startedAt_;
    done_ = true;
  }

  engine::Scene& scene_;
  CoreController& core_;
  BalanceRun& result_;
  engine::Subscription subs_[4] = {};
  bool started_ = false, overPending_ = false, done_ = false;
  double startedAt_ = 0;
};

// One game of the bot on `level`, from a clean save, with the run's seed.
BalanceRun playOnce(const Options& base, std::int64_t level, int seed, double limit) {
  BalanceRun result;
  result.failed = true;
  TempFolder data;
  if (data.path().empty()) return result;
  Options o = base;
  o.headless = o.autoplay = true;
  o.seed = seed;
  o.dataDir = data.path();
  o.input.clear();
  o.report.clear();
  engine::setConsoleLogging(false);
  configureApplication(o);
  std::string error;
  std::unique_ptr<Session> session = openSession(o, error);
  if (!session) {
    std::cerr << "swarm-arena: " << error << "\n";
    return result;
  }
  engine::Scene& scene = session->scene;
  {
    const engine::RandomScope bound = session->bind();
    session->bot = std::make_unique<Autoplay>(scene, BotModel::named(o.bot).value_or(BotModel::human()));
  }
  auto* saved = scene.findObjectOfType<SavedDataController>(true);
  auto* core = scene.findObjectOfType<CoreController>(true);
  if (!saved || !core) {
    std::cerr << "swarm-arena: the game scene has no saved data or core controller\n";
    return result;
  }
  // The application controller warms up the saved level at its start, in the first frame.
  SavedDataInventory& inventory = saved->SavedData().inventory;
  inventory.SetCount(SavedDataTUType::LEVEL_IDX, level);
  const auto* app = scene.findObjectOfType<AppController>(true);
  if (app && app->metaDef && core->def) {
    const OwnedUpgrades owned = UpgradesOwnedAt(*core->def, *app->metaDef, level);
    inventory.SetCount(SavedDataTUType::CURRENCY, owned.coinsLeft);
    for (const auto& [id, upgradeLevel] : owned.levels)
      inventory.SetCount(SavedDataInventory::UpgradeKey(id), upgradeLevel);
  }
  saved->SaveData();
  result.failed = false;
  {
    GameWatch watch(scene, *core, result);
    while (!watch.done() && scene.clock().unscaledTime < limit && !stopAsked()) stepHeadless(*session);
    if (!watch.done()) watch.stopAtLimit();
  }
  const engine::RandomScope bound = session->bind();
  scene.quit();
  return result;
}

// A run that throws (content broken at play time) counts as one that could not play.
BalanceRun playSafely(const Options& base, std::int64_t level, int seed, double limit) {
  try {
    return playOnce(base, level, seed, limit);
  } catch (const std::exception& e) {
    std::cerr << "swarm-arena: level " << level << ": " << e.what() << "\n";
  }
  BalanceRun failed;
  failed.failed = true;
  return failed;
}

struct Job {
  std::int64_t level;
  long run;
  int seed;  // of the run (see --seed)
};

std::string fixed(double value, int decimals) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(decimals) << value;
  return s.str();
}

// Hands out the runs level by level, each with the next seed drawn from the balance's seed
// (so the seeds do not depend on which thread plays which run), and summarises a level as
// soon as its last run is in: only the runs of the levels being played are kept.
class BalancePlan {
 public:
  BalancePlan(const LevelRange& range, long runs, int seed, double limit)
      : range_(range), runs_(runs), limit_(limit), seeds_(static_cast<std::uint32_t>(seed)) {
    const auto count = static_cast<std::size_t>(range.to - range.from + 1);
    levels_.resize(count);
    notes_.resize(count);
  }

  // The next run to play; nothing once every run is handed out or a stop was asked.
  std::optional<Job> next() {
    const std::lock_guard lock(mutex_);
    if (stopAsked() || nextLevel_ > range_.to) return std::nullopt;
    const Job job{nextLevel_, nextRun_, static_cast<int>(seeds_.next() >> 33)};
    if (++nextRun_ == runs_) {
      nextRun_ = 0;
      ++nextLevel_;
    }
    return job;
  }

  void done(const Job& job, const BalanceRun& result) {
    const std::lock_guard lock(mutex_);
    Pending& pending = pending_[job.level];
    pending.runs.resize(static_cast<std::size_t>(runs_));
    pending.runs[static_cast<std::size_t>(job.run)] = result;
    if (++pending.done < runs_) return;
    finishLevel(job.level, pending.runs);
    pending_.erase(job.level);
  }

  const std::vector<LevelBalance>& levels() const { return levels_; }
  const std::vector<std::vector<std::string>>& notes() const { return notes_; }
  bool anyPlayed() const { return anyPlayed_; }

 private:
  struct Pending {
    std::vector<BalanceRun> runs;  // in run order
    long done = 0;
  };

  void finishLevel(std::int64_t level, const std::vector<BalanceRun>& runs) {
    const auto at = static_cast<std::size_t>(level - range_.from);
    levels_[at] = summarise(level, runs);
    const LevelBalance& l = levels_[at];
    if (l.failures < l.runs) anyPlayed_ = true;
    std::vector<std::string>& notes = notes_[at];
    if (l.timeouts > 0)
      notes.push_back("note: level " + std::to_string(level) + ": " + std::to_string(l.timeouts) +
                      " run(s) reached the " + fixed(limit_, 0) + " s limit and count as lost");
    int listed = 0;
    for (const BalanceRun& r : runs) {
      if (r.won || r.failed || listed == kLostRunsListed) continue;
      ++listed;
      notes.push_back("note: level " + std::to_string(level) + ": lost with seed " + std::to_string(r.seed) +
                      " after " + fixed(r.duration, 1) + " s, score " + std::to_string(r.score) +
                      (r.timedOut ? " (time limit)" : ""));
    }
    if (l.failures > 0)
      notes.push_back("note: level " + std::to_string(level) + ": " + std::to_string(l.failures) +
                      " run(s) could not play and count as lost");
  }

  const LevelRange range_;
  const long runs_;
  const double limit_;
  std::mutex mutex_;
  engine::RandomGenerator seeds_;
  std::int64_t nextLevel_ = range_.from;
  long nextRun_ = 0;
  std::map<std::int64_t, Pending> pending_;
  std::vector<LevelBalance> levels_;
  std::vector<std::vector<std::string>> notes_;
  bool anyPlayed_ = false;
};

// Each run plays in a session of its own on one of up to --threads threads (one per core
// by default): a session
// keeps nothing outside itself, so runs side by side are as separate as processes, and no
// process is forked.
void playAll(const Options& options, BalancePlan& plan, std::size_t runCount, double limit) {
  const auto play = [&] {
    while (const std::optional<Job> job = plan.next())
      plan.done(*job, playSafely(options, job->level, job->seed, limit));
  };
#ifdef __EMSCRIPTEN__
  static_cast<void>(runCount);
  play();  // no threads in the page
#else
  const std::size_t wanted =
      options.threads > 0 ? static_cast<std::size_t>(options.threads) : std::thread::hardware_concurrency();
  const std::size_t parallel = std::clamp<std::size_t>(wanted, 1, runCount);
  std::vector<std::thread> workers;
  for (std::size_t w = 0; w < parallel; ++w) workers.emplace_back(play);
  for (std::thread& worker : workers) worker.join();
#endif
}

void writeTable(const std::vector<LevelBalance>& levels, std::ostream& out) {
  out << std::setw(6) << "level" << std::setw(6) << "runs" << std::setw(6) << "wins" << std::setw(10) << "win rate"
      << std::setw(10) << "timeouts" << std::setw(9) << "revives" << std::setw(12) << "duration s" << std::setw(8)
      << "sd" << std::setw(12) << "score" << std::setw(10) << "sd" << std::setw(12) << "no revive"
      << "\n";
  for (const LevelBalance& l : levels) {
    out << std::setw(6) << l.level << std::setw(6) << l.runs << std::setw(6) << l.wins << std::setw(9)
        << fixed(100 * l.winRate(), 0) << "%" << std::setw(10) << l.timeouts << std::setw(9) << l.revives
        << std::setw(12) << fixed(l.meanDuration, 1) << std::setw(8) << fixed(l.sdDuration, 1) << std::setw(12)
        << fixed(l.meanScore, 0) << std::setw(10) << fixed(l.sdScore, 0) << std::setw(11)
        << fixed(100 * l.winRateWithoutRevive(), 0) << "%\n";
  }
}

}  // namespace

LevelBalance summarise(std::int64_t level, const std::vector<BalanceRun>& runs) {
  LevelBalance l;
  l.level = level;
  l.runs = static_cast<int>(runs.size());
  if (runs.empty()) return l;
  for (const BalanceRun& r : runs) {
    l.wins += r.won ? 1 : 0;
    l.timeouts += r.timedOut ? 1 : 0;
    l.failures += r.failed ? 1 : 0;
    l.revives += r.revived ? 1 : 0;
    l.revivedWins += r.revived && r.won ? 1 : 0;
    l.meanDuration += r.duration;
    l.meanScore += static_cast<double>(r.score);
  }
  const double n = static_cast<double>(runs.size());
  l.meanDuration /= n;
  l.meanScore /= n;
  for (const BalanceRun& r : runs) {
    l.sdDuration += (r.duration - l.meanDuration) * (r.duration - l.meanDuration);
    const double ds = static_cast<double>(r.score) - l.meanScore;
    l.sdScore += ds * ds;
  }
  l.sdDuration = std::sqrt(l.sdDuration / n);
  l.sdScore = std::sqrt(l.sdScore / n);
  return l;
}

int runBalance(const Options& options, std::ostream& out) {
  const LevelRange range = *options.balance;
  const double limit = options.seconds.value_or(kDefaultRunSeconds);
  // The seeds of the runs follow from the balance's seed, so the same seed and options give
  // the same table whichever thread plays which run.
  const int seed = options.seed.value_or(drawRunSeed());
  BalancePlan plan(range, options.runs, seed, limit);

  out << "balance: level index " << range.from << " to " << range.to << " (shown as level " << range.from + 1 << " to "
      << range.to + 1 << "), " << options.runs << " runs each, at most " << fixed(limit, 0) << " s per run, seed "
      << seed << ", " << (options.bot.empty() ? "human" : options.bot)
      << " bot; duration in seconds of play, sd = standard deviation, no revive = the win rate of games won "
         "without a game over\n";
  out.flush();
  {
    const StopSignals signals;
    playAll(options, plan, static_cast<std::size_t>(range.to - range.from + 1) * options.runs, limit);
  }
  if (const int signal = stopSignal.exchange(0)) {
    out.flush();
    std::cerr << "swarm-arena: the balance was stopped by signal " << signal << "\n";
    return 128 + signal;
  }

  writeTable(plan.levels(), out);
  for (const auto& notes : plan.notes())
    for (const std::string& note : notes) out << note << "\n";

  const std::string error = writeBalanceChart(plan.levels(), options.balanceChart);
  if (!error.empty()) {
    out.flush();
    std::cerr << "swarm-arena: " << error << "\n";
    return 1;
  }
  std::error_code ec;
  const std::filesystem::path shown = std::filesystem::absolute(options.balanceChart, ec);
  out << "chart: " << (ec ? options.balanceChart : shown).string() << "\n";
  // Nothing was measured when no run could play.
  if (!plan.anyPlayed()) {
    out.flush();
    std::cerr << "swarm-arena: no run could play\n";
    return 1;
  }
  return 0;
}
