#pragma once
// Runs the game executable for end-to-end tests and collects its exit code and output.

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A decoded PNG, RGBA rows from the top; empty when the file could not be read.
struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};
Image loadPng(const std::filesystem::path& file);

struct ProcessResult {
  int exitCode = -1;
  std::string output;  // standard output and standard error, interleaved
};

// Runs SA_EXECUTABLE with the arguments (each quoted), with extra environment assignments
// ("NAME=value"), and a time limit in seconds.
ProcessResult runGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                      int timeoutSeconds = 120);

// A private X server (Xvfb) for windowed tests; display() is empty when none could start.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  const std::string& display() const { return display_; }

 private:
  std::string display_;
  int pid_ = -1;
};

}  // namespace testing_support
