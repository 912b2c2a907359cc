#include "engine/web/web_services.h"

#include <emscripten.h>

#include <sstream>

namespace engine {
namespace {

// The browser's languages, separated by commas, into buffer (cut to its size).
// clang-format off
EM_JS(void, sa_browser_languages, (char* buffer, int size), {
  const list = (navigator.languages && navigator.languages.length) ? navigator.languages : [navigator.language || ""];
  stringToUTF8(list.join(","), buffer, size);
});
// clang-format on

// Opened without "noopener" (with it, window.open answers null even when the tab opened), and
// cut from this page before the new one loads.
// clang-format off
EM_JS(int, sa_open_tab, (const char* url), {
  const tab = window.open(UTF8ToString(url), "_blank");
  if (!tab) return 0;
  tab.opener = null;
  return 1;
});
// clang-format on

// clang-format off
EM_JS(void, sa_vibrate, (int milliseconds), {
  if (navigator.vibrate) navigator.vibrate(milliseconds);
});
// clang-format on

// Saves the data folder to browser storage (engine/web/storage.js: one save at a time, a
// failed one retried once, then the game plays on in memory).
// clang-format off
EM_JS(void, sa_sync_storage, (), { Module.saStorage.save(); });
// clang-format on

}  // namespace

std::vector<std::string> WebServices::preferredLocales() {
  char buffer[512] = {};
  sa_browser_languages(buffer, sizeof(buffer));
  std::vector<std::string> out;
  std::stringstream list(buffer);
  for (std::string code; std::getline(list, code, ',');)
    if (!code.empty()) out.push_back(code);
  return out;
}

bool WebServices::openUrl(const std::string& url, std::string& error) {
  if (sa_open_tab(url.c_str())) return true;
  error = "the browser blocked the new tab";
  return false;
}

void WebServices::vibrate(int, std::int64_t milliseconds) {
  sa_vibrate(static_cast<int>(milliseconds > 0 ? milliseconds : 0));
}

void WebServices::cancelVibration() { sa_vibrate(0); }

void WebServices::dataFileWritten(const std::filesystem::path& file) {
  if (file.string().rfind(kDataFolder, 0) == 0) saveStorage();
}

void WebServices::saveStorage() { sa_sync_storage(); }

}  // namespace engine
