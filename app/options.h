#pragma once
// The executable's command line.

#include <filesystem>
#include <optional>
#include <string>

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
};

// Parses argv. Returns the exit code to leave with when the program should stop now
// (--help, --version, or a bad option, reported on one line).
std::optional<int> parseOptions(int argc, char** argv, Options& out);
