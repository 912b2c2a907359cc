// --balance through the real executable: a tiny range writes the table, the notes and a
// chart that loads back as an image.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "engine/system/file_io.h"
#include "tests/app/run_process.h"
#include "tests/harness/harness.h"

namespace {

using testing_support::runGame;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Two short runs of level 0, stopped by a limit far below a game's length: both count as
// lost with a note, and the chart is written where asked.
TEST(BalanceTest, TinyRangeWritesTableAndChart) {
  testing_support::TempDir dir;
  const auto chart = dir.path() / "chart.png";
  std::filesystem::create_directories(dir.path() / "tmp");
  auto r = runGame({"--balance", "0-0", "--runs", "2", "--seconds", "3", "--balance-chart", chart.string()},
                   {"SDL_AUDIODRIVER=dummy", "TMPDIR=" + (dir.path() / "tmp").string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "tmp")) << "every run's data folder is removed";
  const auto out = lines(r.output);
  ASSERT_GE(out.size(), 4u) << r.output;
  EXPECT_EQ(out[0].rfind("balance: level index 0 to 0", 0), 0u) << r.output;
  EXPECT_NE(out[0].find(", human bot;"), std::string::npos) << "the human model is the default: " << out[0];
  std::istringstream row(out[2]);
  std::string winRate;
  int level = -1, runs = 0, wins = -1, timeouts = 0, revives = -1;
  double duration = -1;
  row >> level >> runs >> wins >> winRate >> timeouts >> revives >> duration;
  EXPECT_EQ(level, 0);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(wins, 0);
  EXPECT_EQ(winRate, "0%");
  EXPECT_EQ(timeouts, 2);
  EXPECT_EQ(revives, 0);
  EXPECT_GT(duration, 0.0);
  EXPECT_LE(duration, 3.0);
  EXPECT_NE(r.output.find("note: level 0: 2 run(s) reached the 3 s limit and count as lost"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("note: level 0: lost with seed "), std::string::npos) << r.output;
  EXPECT_EQ(out.back(), "chart: " + chart.string());

  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(chart.c_str(), &w, &h, &channels, 3);
  ASSERT_NE(pixels, nullptr);
  EXPECT_GE(w, 400);
  EXPECT_GE(h, 400);
  // Not blank: the title and axes draw dark pixels on the light background.
  int dark = 0;
  for (int i = 0; i < w * h; ++i) dark += pixels[i * 3] < 128 ? 1 : 0;
  stbi_image_free(pixels);
  EXPECT_GT(dark, 100);
}

// The bot model is chosen by name; any other name is refused before anything plays.
TEST(BalanceTest, TheBotOptionNamesTheModel) {
  testing_support::TempDir dir;
  const auto chart = (dir.path() / "chart.png").string();
  auto r = runGame({"--balance", "0-0", "--runs", "1", "--seconds", "1", "--bot", "perfect", "--balance-chart", chart},
                   {"SDL_AUDIODRIVER=dummy"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find(", perfect bot;"), std::string::npos) << r.output;
  r = runGame({"--balance", "0-0", "--bot", "sloppy"}, {"SDL_AUDIODRIVER=dummy"});
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("--bot"), std::string::npos) << r.output;
}

// A balance replays from its seed: the heading shows the drawn one, and the same seed gives
// the same table and notes whichever thread played which run.
TEST(BalanceTest, TheSameSeedGivesTheSameTable) {
  testing_support::TempDir dir;
  const auto balance = [&](const std::vector<std::string>& seed) {
    std::vector<std::string> args = {"--balance", "40-40", "--runs",          "4",
                                     "--seconds", "30",    "--balance-chart", (dir.path() / "chart.png").string()};
    args.insert(args.end(), seed.begin(), seed.end());
    auto r = runGame(args, {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return lines(r.output);
  };
  const auto drawn = balance({});
  ASSERT_FALSE(drawn.empty());
  const auto at = drawn[0].find("seed ");
  ASSERT_NE(at, std::string::npos) << drawn[0];
  const std::string seed = drawn[0].substr(at + 5, drawn[0].find(',', at) - at - 5);
  EXPECT_EQ(balance({"--seed", seed}), drawn);
}

// A balance stopped by a signal ends its runs at their next frame, so each one removes its
// data folder, and it exits with the signal's status. The range is the largest there is:
// its runs are handed out one by one, not laid out before the first one plays.
TEST(BalanceTest, ASignalStopsTheRunsAndRemovesTheirDataFolders) {
  testing_support::TempDir dir;
  const std::filesystem::path tmp = dir.path() / "tmp";
  std::filesystem::create_directories(tmp);
  const std::string chart = (dir.path() / "chart.png").string();
  const std::string output = (dir.path() / "output.txt").string();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("TMPDIR", tmp.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    execl(SA_EXECUTABLE, SA_EXECUTABLE, "--balance", "0-999", "--runs", "10000", "--seconds", "20", "--balance-chart",
          chart.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Bounded: a balance that never starts a run fails here, loudly.
  bool playing = false;
  for (int i = 0; i < 600 && !playing; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    playing = !std::filesystem::is_empty(tmp);
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string text = engine::readFile(output).value_or("");
  ASSERT_TRUE(playing) << text;
  EXPECT_TRUE(WIFEXITED(status)) << text;
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << text;
  EXPECT_NE(text.find("swarm-arena: the balance was stopped by signal 15\n"), std::string::npos) << text;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(tmp)) left.push_back(entry.path().filename());
  EXPECT_TRUE(left.empty()) << left.front();
}

}  // namespace
