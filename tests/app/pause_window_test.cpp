// The pause in a real window: the bot plays under a private X server, the window is hidden
// mid-fight for six seconds (xdotool), and the game clock, the sections and the sound stay
// still until it comes back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/run_process.h"
#include "tests/harness/harness.h"

namespace {

using namespace std::chrono_literals;

bool fileContains(const std::filesystem::path& file, const std::string& piece) {
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.find(piece) != std::string::npos;
}

// The longest run of silent stereo frames in a raw file of interleaved 32-bit floats.
std::size_t longestSilence(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::size_t run = 0, longest = 0;
  float frame[2];
  while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
    run = frame[0] == 0.0f && frame[1] == 0.0f ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

struct Mark {
  long frame = -1;
  double time = -1;
};

Mark mark(const std::string& output, const std::string& what) {
  const std::regex line(what + " at frame ([0-9]+), game time ([0-9.]+)");
  std::smatch m;
  if (!std::regex_search(output, m, line)) return {};
  return {std::stol(m[1]), std::stod(m[2])};
}

TEST(PauseWindowTest, HidingTheWindowMidFightHoldsTheClockTheSectionsAndTheSound) {
  testing_support::VirtualDisplay x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb available";
  if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "no xdotool available";
  testing_support::TempDir dir;
  const auto data = dir.path() / "data";
  const auto sound = dir.path() / "mix.raw";
  const auto report = dir.path() / "report.json";
  testing_support::ProcessResult r;
  std::atomic<bool> ended = false;
  std::thread game([&] {
    r = testing_support::runGame(
        {"--autoplay", "--seconds", "14", "--data-dir", data.string(), "--report", report.string()},
        {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + sound.string(),
         "ASAN_OPTIONS=detect_leaks=0"},
        300);
    ended = true;
  });
  // Mid-fight: a few seconds after the bot started the level.
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  while (!ended && !fileContains(data / "analytics.jsonl", "\"level_1\"") &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(100ms);
  std::this_thread::sleep_for(3s);
  const std::string xdotool = "DISPLAY=" + x.display() + " timeout 60 xdotool search --sync --name '^Swarm Arena$' ";
  const int hidden = std::system((xdotool + "windowunmap %1 >/dev/null").c_str());
  std::this_thread::sleep_for(6s);
  const int shown = std::system((xdotool + "windowmap %1 >/dev/null").c_str());
  game.join();

  ASSERT_EQ(hidden, 0);
  ASSERT_EQ(shown, 0);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Mark paused = mark(r.output, "Game paused"), resumed = mark(r.output, "Game resumed");
  ASSERT_GE(paused.frame, 0) << r.output;
  ASSERT_GT(resumed.frame, paused.frame) << r.output;
  EXPECT_EQ(resumed.time, paused.time) << "the game clock stood still while hidden";

  std::ifstream in(report);
  const auto run = nlohmann::json::parse(in);
  for (const auto& event : run["events"]) {
    const long frame = event["frame"];
    EXPECT_FALSE(frame > paused.frame && frame < resumed.frame) << "nothing happens while hidden: " << event.dump();
  }
  EXPECT_GE(run["gameTime"].get<double>(), 13.9) << "the game went on after the return";

  // The disk driver writes the mix at the device's pace: a hidden stretch of ~6 s is silent.
  EXPECT_GT(longestSilence(sound), 4u * 44100u) << "the sound was silenced while hidden";
}

}  // namespace
