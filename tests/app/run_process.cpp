/*
 * Starts child processes for the tests and reads back what they leave. A game run goes through a
 * shell pipe and blocks until its output ends, while the X server is forked directly and lives as
 * long as its object. A windowed test creates the server first and passes its display name to the
 * game as DISPLAY.
 */
#include "tests/app/run_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stb_image.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace testing_support {
namespace {

// The shell allows no escape inside single quotes, so each quote closes the string, adds an
// escaped one and reopens: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

Image loadPng(const std::filesystem::path& file) {
  Image img;
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &img.width, &img.height, &channels, 4);
  if (!data) return img;
  img.rgba.assign(data, data + static_cast<std::size_t>(img.width) * img.height * 4);
  stbi_image_free(data);
  return img;
}

ProcessResult runGame(const std::vector<std::string>& args, const std::vector<std::string>& env, int timeoutSeconds) {
  std::string command = "env";
  for (const auto& e : env) command += " " + quote(e);
  // When the limit expires, timeout itself exits with 124, which becomes the exitCode.
  command += " timeout " + std::to_string(timeoutSeconds) + " " + quote(SA_EXECUTABLE);
  for (const auto& a : args) command += " " + quote(a);
  command += " 2>&1";
  ProcessResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) result.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

VirtualDisplay::VirtualDisplay() {
  if (!std::filesystem::exists("/usr/bin/Xvfb")) return;
  // Starting from the process id makes test processes running in parallel likely to try different
  // numbers first.
  for (int number = 90 + (getpid() % 50); number < 200; ++number) {
    if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
    const std::string name = ":" + std::to_string(number);
    const pid_t pid = fork();
    if (pid == 0) {
      execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // Ready when its socket appears.
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    // Waits at most 100 x 50 ms, five seconds.
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int status = 0;
    // A zero from waitpid means the child still runs, so the socket is not just another server's.
    if (std::filesystem::exists(socket) && waitpid(pid, &status, WNOHANG) == 0) {
      pid_ = pid;
      display_ = name;
      return;
    }
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
}

VirtualDisplay::~VirtualDisplay() {
  // Without this guard, kill with -1 would signal every process the user may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

}  // namespace testing_support
