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

// clang-format off
EM_JS(int, sa_open_tab, (const char* url), { return window.open(UTF8ToString(url), "_blank", "noopener") ? 1 : 0; });
// clang-format on

// clang-format off
EM_JS(void, sa_vibrate, (int milliseconds), {
  if (navigator.vibrate) navigator.vibrate(milliseconds);
});
// clang-format on

// One save to storage at a time; a save asked for meanwhile runs once the current one ends.
// clang-format off
EM_JS(void, sa_sync_storage, (), {
  const s = Module.saStorage || (Module.saStorage = {busy : false, again : false});
  if (s.busy) {
    s.again = true;
    return;
  }
  s.busy = true;
  FS.syncfs(
      false, function(err) {
        s.busy = false;
        if (err) console.error("Saving to browser storage failed: " + err);
        if (s.again) {
          s.again = false;
          _sa_sync_again();
        }
      });
});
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

extern "C" EMSCRIPTEN_KEEPALIVE void sa_sync_again() { engine::WebServices::saveStorage(); }
