#pragma once
// The application services that differ from one platform to the next. Application (see
// engine/system/application.h) answers the game through the services installed with
// Application::setServices; until a back end installs its own, the headless ones answer
// (engine/headless/headless_services.h), which need no window, device or library.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class PlatformServices {
 public:
  virtual ~PlatformServices() = default;

  // The per-user folder the saved game and preferences live in (the caller creates it).
  virtual std::filesystem::path dataFolder() = 0;
  // The user's preferred locales, best first, as language codes with an optional region
  // ("fr-CA", "en"); empty when the platform says nothing.
  virtual std::vector<std::string> preferredLocales() = 0;
  // Opens an http(s) address outside the game; false with a one-line reason.
  virtual bool openUrl(const std::string& url, std::string& error) = 0;
  // Haptics: a vibration of amplitude 1..255 (-1: the default strength), and stopping it.
  virtual void vibrate(int amplitude, std::int64_t milliseconds) = 0;
  virtual void cancelVibration() = 0;
  // A file in the data folder was written in full. Platforms whose files live in memory
  // until saved (the browser's storage) save them from here.
  virtual void dataFileWritten(const std::filesystem::path& file) { (void)file; }
};

}  // namespace engine
