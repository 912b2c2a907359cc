/*
 * Answers the platform's service calls by forwarding them to SDL, copying SDL's C strings into C++
 * values and freeing what SDL allocated; vibration goes to the controller rumble functions.
 */
#include "engine/desktop/desktop_services.h"

#include <SDL.h>

#include "engine/desktop/controller_rumble.h"

namespace engine {

std::filesystem::path DesktopServices::dataFolder() {
  // SDL allocates this string, so it is copied into the path before SDL_free.
  char* pref = SDL_GetPrefPath("SwarmArena", "SwarmArena");
  if (!pref) return std::filesystem::current_path() / "swarm-arena-data";
  std::filesystem::path p(pref);
  SDL_free(pref);
  return p;
}

std::vector<std::string> DesktopServices::preferredLocales() {
  std::vector<std::string> out;
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return out;
  // The array ends at an entry whose language is null. The country may be null too: "fr" with "CA"
  // gives "fr-CA", "fr" alone stays "fr".
  for (SDL_Locale* l = locales; l->language; ++l) {
    std::string code = l->language;
    if (l->country) code += std::string("-") + l->country;
    out.push_back(code);
  }
  SDL_free(locales);
  return out;
}

bool DesktopServices::openUrl(const std::string& url, std::string& error) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

void DesktopServices::vibrate(int amplitude, std::int64_t milliseconds) { rumbleController(amplitude, milliseconds); }
void DesktopServices::cancelVibration() { stopControllerRumble(); }

}  // namespace engine
