#pragma once
// Crash-safe file writes: the text goes to NAME.tmp in the same folder, every write is
// checked, the file is flushed to disk, closed and renamed over NAME, and the folder is
// flushed too. A crash at any point leaves either the old or the new file, never half of
// one. A stale NAME.tmp from an interrupted write is ignored by readers and replaced.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Returns an empty string on success, otherwise a one-line reason.
std::string writeFileAtomic(const std::filesystem::path& path, std::string_view contents);

// The whole file, or nothing when it does not exist or cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path);

}  // namespace engine
