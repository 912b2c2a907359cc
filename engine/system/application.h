#pragma once
// Application and device services: the persistent data folder and stored preferences, the
// target frame rate, the running platform, the system language, whether we run "inside the
// editor" (the --dev flag), opening a web address, screen orientation settings, quitting.
// What differs per platform (data folder, locales, opening addresses, haptics, saving
// written data) comes from the installed PlatformServices (headless ones by default).
// Focus and pause notifications reach components through Scene::notifyFocus/notifyPause,
// called by the back end.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/system/preferences.h"
#include "engine/platform/platform_services.h"

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, LinuxEditor };

// The device's language, with the platform's integer values.
enum class SystemLanguage {
  Afrikaans = 0,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
  ChineseSimplified,
  ChineseTraditional,
  Unknown
};
const char* systemLanguageName(SystemLanguage language);
// Maps an ISO 639 code ("en", "fr-CA", "zh-Hant", ...) to the language list.
SystemLanguage languageFromLocaleCode(const std::string& code);

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

struct ScreenSettings {
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  bool autorotateToPortrait = true;
  bool autorotateToPortraitUpsideDown = true;
  bool autorotateToLandscapeLeft = true;
  bool autorotateToLandscapeRight = true;
};

struct ApplicationConfig {
  std::filesystem::path dataDir;     // empty: the platform's per-user folder
  std::filesystem::path contentDir;  // empty: the build's content folder
  bool dev = false;                  // "inside the editor"
  std::string version = SA_VERSION;
};

class Application {
 public:
  // Sets the services up; the executable calls this once, tests may call it again.
  static void configure(const ApplicationConfig& config);

  static const std::filesystem::path& persistentDataPath();
  static const std::filesystem::path& contentPath();
  static Preferences& preferences();

  static int targetFrameRate();
  static void setTargetFrameRate(int fps);
  static RuntimePlatform platform();
  static bool isMobilePlatform();
  static bool isEditor();
  // True while a scene runs its frame loop.
  static bool isPlaying();
  static const std::string& version();

  // The device language (cached at first use); tests and --lang may override it.
  static SystemLanguage systemLanguage();
  static void setSystemLanguage(SystemLanguage language);

  // Opens a web address in the system browser. Only http(s) addresses are opened; the
  // handler can be replaced (tests record the calls instead of opening a browser).
  static void openURL(const std::string& url);
  static void setUrlHandler(std::function<void(const std::string&)> handler);

  static ScreenSettings& screen();

  // The platform's services; the back end installs its own before configure() (nullptr:
  // the headless ones). The services must outlive their use.
  static void setServices(PlatformServices* services);
  static PlatformServices& services();

  // Asks the running loop to stop after the current frame.
  static void quit();
  static bool quitRequested();
  static void clearQuitRequest();
};

}  // namespace engine
