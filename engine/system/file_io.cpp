#include "engine/system/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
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

// Creates NAME.tmp afresh in the folder. Whatever has that name already (a stale write, a
// symlink) is removed, never followed or truncated.
int createTemporary(int folder, const char* tmp) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  const int fd = ::openat(folder, tmp, kFlags, 0644);
  if (fd >= 0 || errno != EEXIST) return fd;
  if (::unlinkat(folder, tmp, 0) != 0 && errno != ENOENT) return -1;
  return ::openat(folder, tmp, kFlags, 0644);
}

// Opens the folder a file is written in, creating it when missing. A folder that cannot be
// read is still used, by a descriptor that does not read it; canSync tells which one it is.
int openFolder(const std::string& folder, bool& canSync) {
  canSync = true;
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (fd >= 0 || errno != EACCES) return fd;
  canSync = false;
  return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Opens a file for reading or appending without waiting on a FIFO or a device: what is not
// a regular file is refused before it is opened, and again after, should it change between.
int openRegular(const std::filesystem::path& path, int flags, std::string& reason) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    reason = "not a file";
    return -1;
  }
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    reason = errno == ENXIO ? "not a file" : std::strerror(errno);
    return -1;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = "not a file";
    ::close(fd);
    return -1;
  }
  return fd;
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
  bool regular = false;  // only regular files are ever removed
  bool operator<(const Copy& o) const { return stamp != o.stamp ? stamp < o.stamp : n < o.n; }
};

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads "<stamp>" or "<stamp>-<n>" as keepAside writes them: the stamp is utcStamp()'s
// YYYYMMDDTHHMMSSZ and n a number from 2 up without leading zeros. Anything else is not a copy.
std::optional<Copy> parseCopy(std::string_view suffix) {
  constexpr std::size_t kStampLength = 16;
  if (suffix.size() < kStampLength) return std::nullopt;
  const std::string_view stamp = suffix.substr(0, kStampLength);
  if (!allDigits(stamp.substr(0, 8)) || stamp[8] != 'T' || !allDigits(stamp.substr(9, 6)) || stamp[15] != 'Z')
    return std::nullopt;
  Copy copy{std::string(stamp), 1, {}};
  const std::string_view rest = suffix.substr(kStampLength);
  if (rest.empty()) return copy;
  const std::string_view number = rest.substr(1);
  if (rest[0] != '-' || !allDigits(number) || number[0] == '0' || number.size() > 9) return std::nullopt;
  std::from_chars(number.data(), number.data() + number.size(), copy.n);
  if (copy.n < 2) return std::nullopt;
  return copy;
}

std::vector<Copy> copiesOf(const std::filesystem::path& path) {
  const std::string prefix = path.filename().string() + ".bad-";
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::vector<Copy> copies;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    std::optional<Copy> copy = parseCopy(std::string_view(name).substr(prefix.size()));
    if (!copy) continue;
    copy->path = entry.path();
    copy->regular = std::filesystem::is_regular_file(entry.symlink_status(ec));
    copies.push_back(std::move(*copy));
  }
  std::sort(copies.begin(), copies.end());
  return copies;
}

// Removes the oldest regular copies beyond kKeptDamagedCopies; anything else that carries
// a copy's name (a folder, a link) stays and takes no place.
void pruneCopies(std::vector<Copy> copies) {
  std::erase_if(copies, [](const Copy& c) { return !c.regular; });
  std::error_code ec;
  for (std::size_t i = 0; i + kKeptDamagedCopies < copies.size(); ++i) std::filesystem::remove(copies[i].path, ec);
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
  if (std::filesystem::exists(std::filesystem::symlink_status(copy, ec))) {
    reason = copy.string() + " is taken";
    return std::nullopt;
  }
  if (::rename(path.c_str(), copy.c_str()) != 0) {
    reason = errnoText("cannot move it to " + copy.string());
    return std::nullopt;
  }
  copies.push_back({stamp, n, copy, std::filesystem::is_regular_file(std::filesystem::symlink_status(copy, ec))});
  pruneCopies(std::move(copies));
  return copy;
}

std::string writeFileAtomic(const std::filesystem::path& path, std::string_view contents) {
  // The folder is opened once and the temporary is made, replaced and flushed through it.
  // The names are kept in buffers of this thread, so a save in play allocates nothing.
  const std::string& full = path.native();
  const std::size_t slash = full.rfind('/');
  thread_local std::string folder, tmp;
  folder.assign(slash == std::string::npos ? "." : slash == 0 ? "/" : std::string_view(full).substr(0, slash));
  const char* name = full.c_str() + (slash == std::string::npos ? 0 : slash + 1);
  tmp.assign(name).append(".tmp");
  const auto tmpPath = [&] { return full + ".tmp"; };
  bool canSync = true;
  const int dir = openFolder(folder, canSync);
  if (dir < 0) return errnoText("cannot create " + tmpPath());
  const int fd = createTemporary(dir, tmp.c_str());
  if (fd < 0) {
    const std::string reason = errnoText("cannot create " + tmpPath());
    ::close(dir);
    return reason;
  }
  std::string reason;
  if (!writeAll(fd, contents) || ::fsync(fd) != 0) {
    reason = errnoText("cannot write " + tmpPath());
    ::close(fd);
  } else if (::close(fd) != 0) {
    reason = errnoText("cannot close " + tmpPath());
  } else if (::renameat(dir, tmp.c_str(), dir, name) != 0) {
    reason = errnoText("cannot replace " + full);
  }
  if (!reason.empty()) ::unlinkat(dir, tmp.c_str(), 0);
  if (reason.empty() && canSync) ::fsync(dir);
  ::close(dir);
  if (!reason.empty()) return reason;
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

std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string& reason) {
  const int fd = openRegular(path, O_RDONLY, reason);
  if (fd < 0) return std::nullopt;
  const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
  struct stat info {};
  if (::fstat(fd, &info) == 0 && static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    ::close(fd);
    reason = tooLarge;
    return std::nullopt;
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) break;
    // A file that grows while it is read is held to the same bound.
    if (n < 0 || text.size() + static_cast<std::size_t>(n) > maxBytes) {
      reason = n < 0 ? std::string("cannot be read: ") + std::strerror(errno) : tooLarge;
      ::close(fd);
      return std::nullopt;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

std::string appendToFile(const std::filesystem::path& path, std::string_view text) {
  std::string reason;
  const int fd = openRegular(path, O_WRONLY | O_APPEND | O_CREAT, reason);
  if (fd < 0) return path.string() + ": " + reason;
  const bool written = writeAll(fd, text);
  reason = written ? std::string() : errnoText("cannot write " + path.string());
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
