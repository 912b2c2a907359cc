// --balance through the real executable: a tiny range writes the table, the notes and a
// chart that loads back as an image.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <sstream>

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
  auto r = runGame({"--balance", "0-0", "--runs", "2", "--seconds", "3", "--balance-chart", chart.string()},
                   {"SDL_AUDIODRIVER=dummy"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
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

}  // namespace
