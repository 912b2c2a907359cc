/*
 * Replaces a file through a temporary neighbour and reads whole files back. Each failing step of a
 * write turns errno into the returned text and removes the temporary file; only a completed
 * replacement is announced to the application's services.
 */
#include "engine/app/file_io.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/app/application.h"

namespace engine {
namespace {

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// A write may take fewer bytes than offered: if 4 of 10 are taken, the loop goes on with the other
// 6.
bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    // A signal interrupted the call before it wrote anything, so the same bytes are tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string writeFileAtomic(const std::filesystem::path& path, std::string_view contents) {
  std::error_code ec;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  // An error here is not reported by itself; without the folder, the open below fails and gives
  // the reason.
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path tmp = path.string() + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errnoText("cannot create " + tmp.string());
  if (!writeAll(fd, contents) || ::fsync(fd) != 0) {
    // The text is built before close and unlink, which may overwrite errno.
    const std::string reason = errnoText("cannot write " + tmp.string());
    ::close(fd);
    ::unlink(tmp.c_str());
    return reason;
  }
  if (::close(fd) != 0) {
    const std::string reason = errnoText("cannot close " + tmp.string());
    ::unlink(tmp.c_str());
    return reason;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const std::string reason = errnoText("cannot replace " + path.string());
    ::unlink(tmp.c_str());
    return reason;
  }
  // Best effort: the new file is already in place, so a failed folder flush is not an error.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  Application::services().dataFileWritten(path);
  return {};
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  // An empty file gives an empty string, not nullopt, because only the input stream's state is
  // checked.
  if (in.bad()) return std::nullopt;
  return text.str();
}

}  // namespace engine
