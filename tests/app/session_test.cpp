// A session owns its whole run: two games side by side on two threads of one process each
// reach only their own scene, stand-ins and data folder, and play through levels; with one
// seed they play the same run as the executable does in a process of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "app/session.h"
#include "engine/core/log.h"
#include "engine/math/random.h"
#include "game/core/core_controller.h"
#include "sdk/ads/ads_stand_in.h"
#include "sdk/analytics/analytics_stand_in.h"
#include "tests/app/bot_session.h"
#include "tests/app/run_process.h"
#include "tests/harness/harness.h"

namespace {

struct Played {
  std::string error;
  int gamesStarted = 0;  // in the run report
  int gamesWon = 0;
  int analyticsStarts = 0;  // progression starts the session's own stand-in received
  bool savedInOwnFolder = false;
};

// Two minutes of the bot's play from a fresh save in its own data folder.
Played play(const std::filesystem::path& dataDir) {
  Played out;
  std::unique_ptr<Session> session = testing_support::openBotSession(dataDir, 7, "", out.error);
  if (!session) return out;
  if (&engine::adsStandIn() != &session->ads || &engine::analyticsStandIn() != &session->analytics) {
    out.error = "the game does not reach its session's stand-ins";
    return out;
  }
  if (auto* core = session->scene.findObjectOfType<CoreController>(true)) core->SeedLevels(11);
  for (int frame = 0; frame < 7200; ++frame) {
    stepHeadless(*session);
    if (engine::Scene::current() != &session->scene) {
      out.error = "another thread's scene became current";
      return out;
    }
  }
  out.gamesStarted = session->report->count("onGameStarted");
  out.gamesWon = session->report->count("onGameWon");
  const auto& events = session->analytics.events();
  out.analyticsStarts = static_cast<int>(std::count_if(
      events.begin(), events.end(), [](const auto& e) { return e.status == engine::ProgressionStatus::Start; }));
  out.savedInOwnFolder = std::filesystem::exists(dataDir / "save.json");
  return out;
}

TEST(SessionTest, TwoSessionsOnTwoThreadsKeepToThemselves) {
  engine::setConsoleLogging(false);  // no capture: its sink is not made for two threads
  testing_support::TempDir dir;
  Played left, right;
  std::thread a([&] { left = play(dir.path() / "left"); });
  std::thread b([&] { right = play(dir.path() / "right"); });
  a.join();
  b.join();
  engine::setConsoleLogging(true);
  for (const Played* p : {&left, &right}) {
    SCOPED_TRACE(p == &left ? "left" : "right");
    EXPECT_EQ(p->error, "");
    EXPECT_GE(p->gamesWon, 1) << "the bot plays through a level";
    // Each game start reaches analytics as three progression starts (level, game, level):
    // a stand-in shared between the sessions would count the other game's too.
    EXPECT_EQ(p->analyticsStarts, 3 * p->gamesStarted);
    EXPECT_TRUE(p->savedInOwnFolder);
  }
}

// A saved game on level 41, where the human bot loses often: game overs, adverts, revives
// and retries all draw from the run's generators.
constexpr const char* kHardSave = R"({"inventory": {"keys": [{"type": 11, "id": ""}], "values": [40]}})";
constexpr double kReplaySeconds = 90;
constexpr int kSeed = 4242;

// The report of the human bot's run from the save in dataDir, played the way the executable
// plays --headless --autoplay --seconds S --seed N.
nlohmann::ordered_json reportInSession(const std::filesystem::path& dataDir, std::string& error) {
  std::unique_ptr<Session> session = testing_support::openBotSession(dataDir, kSeed, "human", error);
  if (!session) return {};
  session->report->keepEvents(true);
  while (session->scene.clock().time + 1e-9 < kReplaySeconds) stepHeadless(*session);
  {
    const engine::RandomScope bound = session->bind();
    session->scene.quit();
  }
  return session->report->toJson();
}

// Where two reports part: the first differing field or event, or "" when they are equal.
std::string firstDifference(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
  if (a == b) return "";
  const auto& ea = a["events"];
  const auto& eb = b["events"];
  for (std::size_t i = 0; i < std::min(ea.size(), eb.size()); ++i)
    if (ea[i] != eb[i]) return "event " + std::to_string(i) + ": " + ea[i].dump() + " vs " + eb[i].dump();
  if (ea.size() != eb.size()) return std::to_string(ea.size()) + " events vs " + std::to_string(eb.size());
  for (const auto& [key, value] : a.items())
    if (!b.contains(key) || b[key] != value)
      return key + ": " + value.dump() + " vs " + b.value(key, nlohmann::ordered_json()).dump();
  return "fields: " + a.dump().substr(0, 200) + " vs " + b.dump().substr(0, 200);
}

TEST(SessionTest, OneSeedGivesTheSameRunOnTwoThreadsAndInAProcess) {
  testing_support::TempDir dir;
  for (const char* name : {"left", "right", "process"}) dir.write(std::string(name) + "/save.json", kHardSave);

  const auto processReport = dir.path() / "process.json";
  const auto r = testing_support::runGame(
      {"--headless", "--autoplay", "--bot", "human", "--seconds", std::to_string(kReplaySeconds), "--seed",
       std::to_string(kSeed), "--data-dir", (dir.path() / "process").string(), "--report", processReport.string()},
      {"SDL_AUDIODRIVER=dummy"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(processReport);
  const auto inProcess = nlohmann::ordered_json::parse(in);
  EXPECT_EQ(inProcess["seed"], kSeed);
  EXPECT_GE(inProcess["events"].size(), 10u) << "the run plays: " << inProcess.dump().substr(0, 300);

  engine::setConsoleLogging(false);
  std::string leftError, rightError;
  nlohmann::ordered_json left, right;
  std::thread a([&] { left = reportInSession(dir.path() / "left", leftError); });
  std::thread b([&] { right = reportInSession(dir.path() / "right", rightError); });
  a.join();
  b.join();
  engine::setConsoleLogging(true);
  ASSERT_EQ(leftError, "");
  ASSERT_EQ(rightError, "");
  EXPECT_EQ(firstDifference(left, right), "");
  EXPECT_EQ(firstDifference(left, inProcess), "");
}

}  // namespace
