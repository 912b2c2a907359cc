#pragma once
// Application services that need no window, device or library: the data folder and the
// locales from the environment as the desktop reads them (XDG_DATA_HOME or ~/.local/share,
// LANGUAGE, LC_ALL, LC_MESSAGES, LANG), no browser to open and no vibrator. Tests and the
// headless tools run on these.

#include "engine/platform/platform_services.h"

namespace engine {

class HeadlessServices : public PlatformServices {
 public:
  std::filesystem::path dataFolder() override;
  std::vector<std::string> preferredLocales() override;
  bool openUrl(const std::string& url, std::string& error) override;
  void vibrate(int, std::int64_t) override {}
  void cancelVibration() override {}
};

// "fr_CA.UTF-8" -> "fr-CA"; "C" and "POSIX" -> "" (no language).
std::string localeCodeFromPosix(const std::string& posix);

}  // namespace engine
