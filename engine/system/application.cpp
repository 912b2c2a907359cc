/*
 * Holds the application-wide settings in one State per thread and answers the static Application
 * calls from it. configure() works out the folders and opens the preferences; the folder and
 * preference getters run it with defaults if nobody has. Whatever depends on the device goes
 * through services(), which uses the installed platform services or falls back to headless ones.
 * Custom services must therefore be set before configure(), which may ask them for the data
 * folder.
 */
#include "engine/system/application.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/headless/headless_services.h"

namespace engine {
namespace {

struct State {
  ApplicationConfig config;
  std::filesystem::path dataPath;
  std::filesystem::path contentPath;
  // Null also means "not configured yet"; the getters below test this pointer before they use the
  // paths.
  std::unique_ptr<Preferences> preferences;
  int targetFrameRate = -1;
  // Empty until the language is detected or set, so a detected Unknown counts as an answer and is
  // not looked up again.
  std::optional<SystemLanguage> language;
  std::function<void(const std::string&)> urlHandler;
  ScreenSettings screen;
  bool quit = false;
  // Not owned; null selects the headless services.
  PlatformServices* services = nullptr;
};

State& state() {
  // A thread that never calls configure() starts from the defaults, whatever another thread has
  // set.
  thread_local State s;  // per thread: games on two threads keep their own data folders
  return s;
}

PlatformServices& services() {
  static HeadlessServices headless;
  PlatformServices* installed = state().services;
  return installed ? *installed : headless;
}

// The first locale that maps to a known language wins: with "xx-YY" then "fr-CA" the result is
// French. No locales at all gives English, but a list with no match gives Unknown.
SystemLanguage detectLanguage() {
  const std::vector<std::string> locales = services().preferredLocales();
  if (locales.empty()) return SystemLanguage::English;
  for (const std::string& code : locales)
    if (SystemLanguage found = languageFromLocaleCode(code); found != SystemLanguage::Unknown) return found;
  return SystemLanguage::Unknown;
}

void openWithSystem(const std::string& url) {
  std::string error;
  if (!services().openUrl(url, error)) logWarning("Cannot open " + url + ": " + error);
}

// Indexed by the enum's integer value, so the order must match SystemLanguage: English is 10 in
// both, and Unknown is the last at 42. A new language must be added at the same place in each.
constexpr std::array<const char*, 43> kLanguageNames = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Unknown"};

}  // namespace

const char* systemLanguageName(SystemLanguage language) {
  // A negative value becomes a very large unsigned one, so the single upper bound check covers
  // both ends.
  const auto i = static_cast<std::size_t>(language);
  return i < kLanguageNames.size() ? kLanguageNames[i] : "Unknown";
}

// The code is put in lower case with dashes, then its first part is looked up: "fr_CA" becomes
// "fr-ca" and then "fr". An empty or unlisted code gives Unknown.
SystemLanguage languageFromLocaleCode(const std::string& code) {
  static const std::pair<const char*, SystemLanguage> table[] = {
      {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
      {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
      {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
      {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
      {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
      {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
      {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
      {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
      {"he", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},
      {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
      {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
      {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
      {"lt", SystemLanguage::Lithuanian},    {"nb", SystemLanguage::Norwegian},
      {"nn", SystemLanguage::Norwegian},     {"no", SystemLanguage::Norwegian},
      {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
      {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
      {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
      {"hr", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
      {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
      {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},
      {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
      {"vi", SystemLanguage::Vietnamese}};
  std::string lower = code;
  // The unsigned char parameter matters, as std::tolower is undefined for negative values other
  // than EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::replace(lower.begin(), lower.end(), '_', '-');
  const std::string primary = lower.substr(0, lower.find('-'));
  // Chinese is decided by script or region, so it needs the whole code: "zh_TW" becomes "zh-tw"
  // and is Traditional, while "zh" and "zh-Hans" are Simplified. The plain Chinese value is never
  // returned here.
  if (primary == "zh") {
    const bool traditional = lower.find("hant") != std::string::npos || lower.find("-tw") != std::string::npos ||
                             lower.find("-hk") != std::string::npos || lower.find("-mo") != std::string::npos;
    return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
  }
  for (auto& [prefix, language] : table)
    if (primary == prefix) return language;
  return SystemLanguage::Unknown;
}

void Application::configure(const ApplicationConfig& config) {
  State& s = state();
  s.config = config;
  s.dataPath = config.dataDir.empty() ? services().dataFolder() : config.dataDir;
  s.contentPath = config.contentDir.empty() ? std::filesystem::path(SA_DEFAULT_CONTENT_DIR) : config.contentDir;
  std::error_code ec;
  std::filesystem::create_directories(s.dataPath, ec);
  // Setup carries on after this error, so the paths and preferences exist even when the folder
  // does not.
  if (ec) logError("Cannot create the data folder " + s.dataPath.string() + ": " + ec.message());
  // This destroys any earlier Preferences object, so a reference from preferences() must not be
  // kept across a second configure(). The frame rate, language, URL handler and screen settings
  // survive the call.
  s.preferences = std::make_unique<Preferences>(s.dataPath / "prefs.json");
  s.quit = false;
}

const std::filesystem::path& Application::persistentDataPath() {
  if (!state().preferences) configure({});
  return state().dataPath;
}

const std::filesystem::path& Application::contentPath() {
  if (!state().preferences) configure({});
  return state().contentPath;
}

Preferences& Application::preferences() {
  if (!state().preferences) configure({});
  return *state().preferences;
}

int Application::targetFrameRate() { return state().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { state().targetFrameRate = fps; }

// The target is fixed at compile time, except that the last branch also looks at the dev flag.
// Elsewhere isEditor() can be true while this still names the player platform. The SA_IOS test
// must precede the plain Apple one, which would match iOS too.
RuntimePlatform Application::platform() {
#if defined(__ANDROID__)
  return RuntimePlatform::Android;
#elif defined(__APPLE__) && defined(SA_IOS)
  return RuntimePlatform::IPhonePlayer;
#elif defined(__APPLE__)
  return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
  return RuntimePlatform::WindowsPlayer;
#else
  return isEditor() ? RuntimePlatform::LinuxEditor : RuntimePlatform::LinuxPlayer;
#endif
}

bool Application::isMobilePlatform() {
  const RuntimePlatform p = platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

bool Application::isEditor() { return state().config.dev; }

bool Application::isPlaying() {
  Scene* scene = Scene::current();
  return scene && scene->running();
}

const std::string& Application::version() { return state().config.version; }

SystemLanguage Application::systemLanguage() {
  State& s = state();
  // Detection runs once per thread, so a later change of the device's locale is not noticed. An
  // override from setSystemLanguage() fills the same slot and prevents detection.
  if (!s.language) s.language = detectLanguage();
  return *s.language;
}

void Application::setSystemLanguage(SystemLanguage language) { state().language = language; }

void Application::openURL(const std::string& url) {
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!web) {
    logWarning("Refusing to open a non-web address: " + url);
    return;
  }
  State& s = state();
  if (s.urlHandler)
    s.urlHandler(url);
  else
    openWithSystem(url);
}

// Passing an empty function brings back opening through the platform services.
void Application::setUrlHandler(std::function<void(const std::string&)> handler) {
  state().urlHandler = std::move(handler);
}

ScreenSettings& Application::screen() { return state().screen; }

void Application::setServices(PlatformServices* services) { state().services = services; }
// The qualified name is needed: inside this member a plain services() would call itself without
// end.
PlatformServices& Application::services() { return engine::services(); }

// Only raises a flag for the loop to read. It stays up until clearQuitRequest() or configure()
// lowers it.
void Application::quit() { state().quit = true; }
bool Application::quitRequested() { return state().quit; }
void Application::clearQuitRequest() { state().quit = false; }

}  // namespace engine
