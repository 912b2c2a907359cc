#pragma once
// File reads and writes. The game's own data files are written crash-safely: the text goes
// to NAME.tmp in the same folder, every write is checked, the file is flushed to disk,
// closed and renamed over NAME, and the folder is flushed too. A crash at any point leaves
// either the old or the new file, never half of one. A stale NAME.tmp from an interrupted
// write is ignored by readers and removed before the next write, without ever being
// followed (a symlink) or written into. Output the user asked for (a report) is written
// to the path as given instead, so that whatever is there (a FIFO, a symlink) stays.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Returns an empty string on success, otherwise a one-line reason.
std::string writeFileAtomic(const std::filesystem::path& path, std::string_view contents);

// Opens the path as it is (following a symlink, writing into a FIFO or a device) without
// creating folders, and writes the text. Returns an empty string on success, otherwise a
// one-line reason.
std::string writeFileInPlace(const std::filesystem::path& path, std::string_view contents);

// How many kept-aside copies of one damaged file stay (the oldest go first).
constexpr std::size_t kKeptDamagedCopies = 5;

// Moves a damaged file out of the way under a name of its own, NAME.bad-<UTC time> (a later
// copy within the same second takes "-2", "-3", ...), so that nothing is ever written over
// it, and removes the oldest such copies beyond kKeptDamagedCopies. Only regular files
// named exactly so count as copies: other names, folders and links are never removed. Returns the copy's path, or
// nothing with a one-line reason when the file could not be moved.
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& path, std::string& reason);

// Reads a data or content file whole without ever waiting on it: the path must lead to a
// regular file (a FIFO, a device or a folder is "not a file", refused before it is opened)
// of at most maxBytes. Returns the text, or nothing with a one-line reason.
std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string& reason);

// Appends the text to a regular file, creating it; refuses a FIFO, a device or a folder
// the same way. Returns an empty string on success, otherwise a one-line reason naming the
// file.
std::string appendToFile(const std::filesystem::path& path, std::string_view text);

// The whole file, or nothing when it does not exist or cannot be read. It opens whatever is
// there (a FIFO waits for its writer), for input the user points the game at.
std::optional<std::string> readFile(const std::filesystem::path& path);

}  // namespace engine
