#pragma once
// The executable's command line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// An inclusive range of level indices (0 is the first level).
struct LevelRange {
  std::int64_t from = 0;
  std::int64_t to = 0;
};

struct Options {
  bool headless = false;
  bool autoplay = false;
  bool dev = false;
  std::optional<long> frames;
  std::optional<double> seconds;
  std::filesystem::path dataDir;
  std::filesystem::path contentDir;
  std::string report;  // "-" for standard output
  std::filesystem::path input;
  std::filesystem::path screenshot;
  long screenshotFrame = 1;
  // Every frame advances this much game and real time, and no frame waits for the wall
  // clock (--frame-time); none: windowed frames follow the wall clock.
  std::optional<double> frameTime;
  // Where the run's seed, options and inputs are written (--record), or read back from to
  // play that run again (--replay).
  std::filesystem::path record;
  std::filesystem::path replay;
  // The bot's aim: "perfect" or "human"; empty for the default (human with --balance,
  // perfect otherwise).
  std::string bot;

  // The run's seed (the level seed with --print-level); none for a seed drawn from the clock.
  std::optional<int> seed;

  // Maker's tools.
  std::optional<std::int64_t> printLevel;
  std::optional<LevelRange> balance;
  long runs = 10;
  long threads = 0;  // --balance games played at once; 0: one per core
  std::filesystem::path balanceChart = "balance.png";
};

// Parses argv. Returns the exit code to leave with when the program should stop now
// (--help, --version, or a bad option, reported on one line).
std::optional<int> parseOptions(int argc, char** argv, Options& out);

// Reads "FROM-TO" (or a single "L") of level indices (0 to 10^9) with FROM <= TO, at most
// 1000 levels.
std::optional<LevelRange> parseLevelRange(const std::string& text);

// Reads a frame time: a positive decimal ("0.02") or a fraction of two ("1/60"), at most
// one second.
std::optional<double> parseFrameTime(const std::string& text);
