// The executable's command line: help, version, one-line reasons for bad values, and a
// bounded headless run with its report.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/app/run_process.h"
#include "tests/harness/harness.h"

namespace {

using testing_support::runGame;

TEST(CommandLineTest, HelpAndVersionExitZero) {
  auto help = runGame({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--headless"), std::string::npos);
  auto version = runGame({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output, std::string("swarm-arena ") + SA_VERSION + "\n");
}

TEST(CommandLineTest, BadOptionsExitNonZeroWithOneLine) {
  const std::vector<std::vector<std::string>> cases = {
      {"--frames", "abc"},
      {"--frames", "0"},
      {"--seconds", "-1"},
      {"--bogus"},
      {"--content", "/nonexistent/folder"},
      {"--input", "/nonexistent/file.json"},
      {"--screenshot-frame", "3"},
      {"--print-level", "-1", "--seed", "1"},
      {"--print-level", "two", "--seed", "1"},
      {"--print-level", "3"},
      {"--seed", "7"},
      {"--print-level", "1", "--seed", "x"},
      {"--balance", "3-1"},
      {"--balance", "a-b"},
      {"--balance", "1-"},
      {"--balance", "0-1", "--runs", "0"},
      {"--runs", "3"},
      {"--balance-chart", "x.png"},
      {"--balance", "0-0", "--print-level", "0", "--seed", "1"},
  };
  for (const auto& args : cases) {
    auto r = runGame(args);
    EXPECT_NE(r.exitCode, 0) << args[0];
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
}

TEST(CommandLineTest, HeadlessRunWritesItsReport) {
  testing_support::TempDir dir;
  const auto report = (dir.path() / "report.json").string();
  auto r = runGame({"--headless", "--frames", "30", "--data-dir", (dir.path() / "data").string(), "--report", report},
                   {"SDL_AUDIODRIVER=dummy"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(report);
  const auto json = nlohmann::json::parse(in);
  EXPECT_EQ(json["frames"], 30);
  EXPECT_NEAR(json["gameTime"].get<double>(), 0.5, 1e-6);
  EXPECT_TRUE(json["events"].is_array());
  EXPECT_TRUE(json["final"].is_object());
}

// The same level index and seed give the same sections and arena; another seed, another level.
TEST(CommandLineTest, PrintLevelIsReproducibleFromItsSeed) {
  const auto print = [](const std::string& level, const std::string& seed) {
    auto r = runGame({"--print-level", level, "--seed", seed});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
  };
  const std::string first = print("4", "1234");
  EXPECT_EQ(first, print("4", "1234"));
  EXPECT_NE(first, print("4", "99"));
  EXPECT_EQ(first.rfind("level 4 (shown as level 5), seed 1234: levels[", 0), 0u) << first;
  EXPECT_NE(first.find("\nsection 0 sections/initial.json "), std::string::npos) << first;
  EXPECT_NE(first.find("\narena arenas/"), std::string::npos) << first;
  // The header, one line per section of the header's count (initial and final included),
  // and the arena.
  const std::size_t count = first.find("], ");
  ASSERT_NE(count, std::string::npos) << first;
  const int sections = std::stoi(first.substr(count + 3));
  EXPECT_GE(sections, 3) << first;
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), sections + 2) << first;
}

TEST(CommandLineTest, BrokenContentStopsTheGameWithOneLine) {
  testing_support::TempDir dir;
  dir.write("scenes/game.json", R"({"scene": [{"components": [{"type": "NoSuchComponent"}]}]})");
  auto r = runGame({"--headless", "--frames", "5", "--content", dir.path().string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("scenes/game.json: scene[0].components[0]: unknown component type 'NoSuchComponent'"),
            std::string::npos)
      << r.output;
}

}  // namespace
