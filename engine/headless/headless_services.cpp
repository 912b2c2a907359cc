/*
 * Works out the data folder and the locale list from environment variables alone, and declines to
 * open links. An unset variable reads as an empty string, so the fallbacks test for emptiness.
 */
#include "engine/headless/headless_services.h"

#include <cstdlib>
#include <sstream>

namespace engine {
namespace {

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string localeCodeFromPosix(const std::string& posix) {
  // Without a '.' or '@' the search gives npos and substr keeps the whole string; "de_DE@euro" is
  // cut to "de_DE".
  std::string code = posix.substr(0, posix.find_first_of(".@"));
  if (code == "C" || code == "POSIX") return {};
  for (char& c : code)
    if (c == '_') c = '-';
  return code;
}

// The folder SDL's pref path names on Linux, so saves are shared with windowed runs.
std::filesystem::path HeadlessServices::dataFolder() {
  std::filesystem::path base = env("XDG_DATA_HOME");
  if (base.empty()) {
    const std::string home = env("HOME");
    if (home.empty()) return std::filesystem::current_path() / "swarm-arena-data";
    base = std::filesystem::path(home) / ".local/share";
  }
  // The empty last component makes the path end in a separator, as SDL's pref path does.
  return base / "SwarmArena" / "SwarmArena" / "";
}

std::vector<std::string> HeadlessServices::preferredLocales() {
  std::vector<std::string> out;
  std::stringstream list(env("LANGUAGE"));
  // LANGUAGE may hold a list in order of preference: "fr_CA:en" adds "fr-CA", then "en".
  for (std::string item; std::getline(list, item, ':');)
    if (std::string code = localeCodeFromPosix(item); !code.empty()) out.push_back(code);
  // Only the first variable that yields a code counts; one that is unset or "C" is passed over.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (std::string code = localeCodeFromPosix(env(name)); !code.empty()) {
      out.push_back(code);
      break;
    }
  return out;
}

bool HeadlessServices::openUrl(const std::string& url, std::string& error) {
  error = "no browser in a headless run (" + url + ")";
  return false;
}

}  // namespace engine
