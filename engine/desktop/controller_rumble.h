#pragma once
// Desktop haptics: a vibration rumbles the first connected game controller, when SDL's
// game controller subsystem runs (nothing happens otherwise, e.g. headless).

#include <cstdint>

namespace engine {

// amplitude: 1..255, or -1 for the default strength.
void rumbleController(int amplitude, std::int64_t milliseconds);
void stopControllerRumble();

}  // namespace engine
