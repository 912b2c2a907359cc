// A headless run of the real executable with the bot and the shipped service settings: the
// bot gets through the simulated adverts the way a player does (a revive is bought with a
// rewarded advert watched to the end), and every game start and end of the run's report
// reaches analytics.jsonl in the data folder as its three progression events. The run has a
// fixed seed, so it plays the same way every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/run_process.h"
#include "tests/harness/harness.h"

namespace {

using nlohmann::json;
using testing_support::runGame;

std::vector<json> readLines(const std::filesystem::path& file) {
  std::vector<json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
  return out;
}

// What the analytics file must hold for one core event of the report, or nothing.
std::vector<std::pair<std::string, std::string>> expectedEvents(const json& event) {
  const std::string name = event["event"];
  const std::string level = "level_" + std::to_string(event["level"].get<long long>() + 1);
  if (name == "onGameStarted") return {{"start", level}, {"start", "game"}, {"start", level}};
  const std::string status = name == "onGameWon" ? "complete" : name == "onGameOver" ? "fail" : "";
  if (status.empty()) return {};
  return {{status, level}, {status, "game"}, {status, "level_" + level}};
}

TEST(ServicesAutoplayTest, TheBotRevivesThroughRewardedAdvertsAndEveryGameReachesTheAnalyticsFile) {
  testing_support::TempDir dir;
  dir.write("data/save.json", R"({"inventory": {"keys": [{"type": 11, "id": ""}], "values": [5]}})");
  // The bot stops for a while in the first game, so the swarm gets the player: it revives,
  // stops again, loses the revived game and retries; then it plays on by itself.
  dir.write("lose.json", R"({"events": [
    {"wait": "onGameStarted"}, {"time": 4, "autoplay": false},
    {"wait": "onGameOver"}, {"time": 1, "autoplay": true},
    {"wait": "onGameStarted"}, {"time": 2, "autoplay": false},
    {"wait": "onGameOver"}, {"time": 1, "autoplay": true}]})");
  const auto data = dir.path() / "data";
  const auto reportFile = (dir.path() / "report.json").string();
  auto r = runGame({"--headless", "--autoplay", "--bot", "human", "--seconds", "300", "--seed", "41", "--input",
                    (dir.path() / "lose.json").string(), "--data-dir", data.string(), "--report", reportFile},
                   {"SDL_AUDIODRIVER=dummy"}, 300);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(reportFile);
  const json report = json::parse(in);

  std::vector<std::pair<std::string, std::string>> expected;
  std::vector<std::string> core;  // the game's own events, in order
  for (const json& event : report["events"]) {
    for (auto& e : expectedEvents(event)) expected.push_back(e);
    const std::string name = event["event"];
    if (name == "onWarmup" || name == "onGameStarted" || name == "onGameOver" || name == "onGameWon")
      core.push_back(name);
  }
  std::vector<std::pair<std::string, std::string>> logged;
  for (const json& line : readLines(data / "analytics.jsonl"))
    logged.emplace_back(line["status"].get<std::string>(), line["progression"].get<std::string>());
  EXPECT_EQ(logged, expected);

  // The first game over of every level attempt offers a revive: the bot watches the
  // rewarded advert to the end and play goes on without a new warm-up.
  int revives = 0;
  bool revived = false;
  for (std::size_t i = 0; i + 1 < core.size(); ++i) {
    if (core[i] == "onWarmup") revived = false;
    if (core[i] != "onGameOver" || revived) continue;
    EXPECT_EQ(core[i + 1], "onGameStarted") << "event " << i << ": no revive after the first game over";
    revived = true;
    ++revives;
  }
  EXPECT_GE(revives, 1) << "the run loses at least once";
  EXPECT_GE(std::count(core.begin(), core.end(), "onWarmup"), 2) << "a game lost after its revive is retried";
  EXPECT_GE(std::count(core.begin(), core.end(), "onGameWon"), 1) << "the bot plays on by itself";
  EXPECT_GT(report["events"].back()["time"].get<double>(), report["gameTime"].get<double>() - 60)
      << "the run got stuck on a screen or an advert";
}

}  // namespace
