/*
 * Reads and writes whole files, and moves damaged ones aside under a stamped name. The writers
 * return an empty string on success and a readable reason on failure; readFile() and keepAside()
 * return an empty optional instead. writeFileAtomic() replaces a file in one step through a
 * temporary neighbour and then tells the platform services, while writeFileInPlace() overwrites
 * the file directly and does neither.
 */
#include "engine/system/file_io.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/system/application.h"

namespace engine {
namespace {

// Reads errno, so it must run before another system call can change it; the callers below build
// their message before they close or unlink.
std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// One write may take only part of the data: if 4 of 10 bytes go out, the loop continues with the
// other 6. An interrupted call is repeated, and any other failure leaves errno for the caller.
bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The fields run from year to second at fixed width, so comparing two stamps as text also compares
// them in time. The stamp has no dash, which lets copiesOf() split off the number.
std::string utcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// A kept-aside copy, NAME.bad-<stamp> or NAME.bad-<stamp>-<n>: copies order by stamp, then n.
struct Copy {
  std::string stamp;
  long n = 1;
  std::filesystem::path path;
  bool operator<(const Copy& o) const { return stamp != o.stamp ? stamp < o.stamp : n < o.n; }
};

// Returns the copies oldest first. For "a.bad-S-2" the stamp is S and n is 2; "a.bad-S" counts as
// n 1. An unreadable folder gives an empty list.
std::vector<Copy> copiesOf(const std::filesystem::path& path) {
  const std::string prefix = path.filename().string() + ".bad-";
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::vector<Copy> copies;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    Copy copy{name.substr(prefix.size()), 1, entry.path()};
    if (const std::size_t dash = copy.stamp.find('-'); dash != std::string::npos) {
      // If no number follows the dash, n keeps its value of 1. The stamp is cut only afterwards,
      // since the digits are read from it.
      std::from_chars(copy.stamp.data() + dash + 1, copy.stamp.data() + copy.stamp.size(), copy.n);
      copy.stamp.resize(dash);
    }
    copies.push_back(std::move(copy));
  }
  std::sort(copies.begin(), copies.end());
  return copies;
}

}  // namespace

std::optional<std::filesystem::path> keepAside(const std::filesystem::path& path, std::string& reason) {
  const std::string stamp = utcStamp();
  std::vector<Copy> copies = copiesOf(path);
  // A later start in the same second takes the next number, never a name used before.
  long n = 1;
  for (const Copy& c : copies)
    if (c.stamp == stamp) n = std::max(n, c.n + 1);
  const std::filesystem::path copy = path.string() + ".bad-" + stamp + (n == 1 ? "" : "-" + std::to_string(n));
  std::error_code ec;
  // The link itself is examined, so even a dangling link counts as taken; rename() would silently
  // replace it.
  if (std::filesystem::exists(std::filesystem::symlink_status(copy, ec))) {
    reason = copy.string() + " is taken";
    return std::nullopt;
  }
  if (::rename(path.c_str(), copy.c_str()) != 0) {
    reason = errnoText("cannot move it to " + copy.string());
    return std::nullopt;
  }
  copies.push_back({stamp, n, copy});
  // Removes from the oldest end until the limit is met: with a limit of 3 and 5 copies, indexes 0
  // and 1 go. Adding on the left avoids an unsigned wrap when there are fewer copies than the
  // limit.
  for (std::size_t i = 0; i + kKeptDamagedCopies < copies.size(); ++i) std::filesystem::remove(copies[i].path, ec);
  return copy;
}

std::string writeFileAtomic(const std::filesystem::path& path, std::string_view contents) {
  std::error_code ec;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::filesystem::create_directories(folder, ec);
  // The temporary file lies in the same folder, since rename() cannot cross file systems.
  const std::filesystem::path tmp = path.string() + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errnoText("cannot create " + tmp.string());
  // The data must reach the disk before the rename; otherwise a crash could leave the new name on
  // incomplete contents.
  if (!writeAll(fd, contents) || ::fsync(fd) != 0) {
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
  // Syncing the folder makes the rename itself durable. A failure here is not reported, because
  // the new contents are already in place.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  Application::services().dataFileWritten(path);
  return {};
}

std::string writeFileInPlace(const std::filesystem::path& path, std::string_view contents) {
  // The old contents are gone once this succeeds, so a later failure can leave the file short. The
  // folder must already exist.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errnoText("cannot open " + path.string());
  const bool written = writeAll(fd, contents);
  const std::string reason = written ? std::string() : errnoText("cannot write " + path.string());
  // A close error is reported only if the write succeeded, so the first cause is the one returned.
  if (::close(fd) != 0 && written) return errnoText("cannot close " + path.string());
  return reason;
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  // An empty file sets the fail bit on text, not on the input, so it comes back as an empty string
  // and not as a failure.
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

}  // namespace engine
