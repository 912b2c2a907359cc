/*
 * Lets tests run the game as a child process, give it a display of its own and load the images it
 * leaves. runGame builds one shell command and blocks until the child's output closes, so a test
 * that must act meanwhile calls it from another thread. A VirtualDisplay has to outlive the runs
 * that use its display, because its destructor stops the server.
 */
#include "tests/app/run_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stb_image.h>

#include <array>
#include <cstdio>
#include <filesystem>

namespace testing_support {
namespace {

std::string quote(const std::string& s) {
  std::string out = "'";
  // An inner quote closes the string, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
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
  command += " timeout " + std::to_string(timeoutSeconds) + " " + quote(SA_EXECUTABLE);
  for (const auto& a : args) command += " " + quote(a);
  command += " 2>&1";
  ProcessResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) result.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  // An expired time limit arrives as timeout's own exit code, 124; -1 means the shell did not exit
  // normally.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Xvfb picks a free display number itself and writes it to the pipe once it accepts
// connections, so displays started side by side by other tests never collide.
VirtualDisplay::VirtualDisplay() {
  if (!std::filesystem::exists("/usr/bin/Xvfb")) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // While the parent held this write end, a server that died early would give no end of file, and
  // the poll below would run its full 30 s.
  close(fds[1]);
  std::string number;
  pollfd ready{fds[0], POLLIN, 0};
  char c = 0;
  // A bounded wait: a display that has not come up in 30 s is reported as missing.
  while (poll(&ready, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  int status = 0;
  // With WNOHANG, 0 means the child is still running, so a number from a server that has already
  // exited is not accepted.
  if (pid > 0 && !number.empty() && waitpid(pid, &status, WNOHANG) == 0) {
    pid_ = pid;
    display_ = ":" + number;
    return;
  }
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, &status, 0);
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

}  // namespace testing_support
