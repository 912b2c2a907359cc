#pragma once
// The desktop's application services through SDL: its per-user pref path, its preferred
// locales, the system browser, and a connected game controller's rumble for vibrations.

#include "engine/platform/platform_services.h"

namespace engine {

class DesktopServices : public PlatformServices {
 public:
  std::filesystem::path dataFolder() override;
  std::vector<std::string> preferredLocales() override;
  bool openUrl(const std::string& url, std::string& error) override;
  void vibrate(int amplitude, std::int64_t milliseconds) override;
  void cancelVibration() override;
};

}  // namespace engine
