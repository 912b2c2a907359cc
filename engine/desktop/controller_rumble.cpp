/*
 * Sends rumble to one game controller, which is opened on first use, kept between calls and looked
 * up again once it is detached.
 */
#include "engine/desktop/controller_rumble.h"

#include <SDL.h>

#include <algorithm>

namespace engine {
namespace {

constexpr Uint16 kDefaultStrength = 0xB000;

SDL_GameController* connectedController() {
  static SDL_GameController* controller = nullptr;
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    controller = nullptr;  // closed by SDL when the subsystem stopped
    return nullptr;
  }
  if (controller && SDL_GameControllerGetAttached(controller)) return controller;
  if (controller) SDL_GameControllerClose(controller);
  controller = nullptr;
  // Joysticks without a controller mapping are passed over, and one that fails to open leaves the
  // search going.
  for (int i = 0; i < SDL_NumJoysticks() && !controller; ++i)
    if (SDL_IsGameController(i)) controller = SDL_GameControllerOpen(i);
  return controller;
}

// Maps 0..255 onto SDL's 16-bit range: 255 gives 65535 and 128 gives 32896. Larger values count as
// 255, negative ones take the default.
Uint16 strength(int amplitude) {
  if (amplitude < 0) return kDefaultStrength;
  return static_cast<Uint16>(std::clamp(amplitude, 0, 255) * 0xFFFF / 255);
}

}  // namespace

void rumbleController(int amplitude, std::int64_t milliseconds) {
  SDL_GameController* controller = connectedController();
  if (!controller || milliseconds <= 0) return;
  const Uint16 s = strength(amplitude);
  // SDL takes 32 bits, so a longer duration is capped instead of wrapping to a short one.
  const auto duration = static_cast<Uint32>(std::min<std::int64_t>(milliseconds, 0xFFFFFFFF));
  SDL_GameControllerRumble(controller, s, s, duration);
}

void stopControllerRumble() {
  if (SDL_GameController* controller = connectedController()) SDL_GameControllerRumble(controller, 0, 0, 0);
}

}  // namespace engine
