#pragma once
// The browser's application services: the data folder is /data, a folder of the page's
// browser storage (IndexedDB) loaded at start; every data file written in full is saved
// to that storage (engine/web/storage.js: one tab writes, one save at a time, a failed one
// retried once, then in memory with a notice). The
// locales are the browser's languages, addresses open in a new tab, vibrations use the
// phone's vibrator where the browser has one.

#include "engine/platform/platform_services.h"

namespace engine {

class WebServices : public PlatformServices {
 public:
  static constexpr const char* kDataFolder = "/data";

  std::filesystem::path dataFolder() override { return std::filesystem::path(kDataFolder) / ""; }
  std::vector<std::string> preferredLocales() override;
  bool openUrl(const std::string& url, std::string& error) override;
  void vibrate(int amplitude, std::int64_t milliseconds) override;
  void cancelVibration() override;
  void dataFileWritten(const std::filesystem::path& file) override;

  // Saves the data folder to the browser's storage now (the page is being hidden).
  static void saveStorage();
};

}  // namespace engine
