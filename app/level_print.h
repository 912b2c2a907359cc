#pragma once
// --print-level: what the level generator makes of a level index and a seed, printed
// without playing: the level definition entry in use, the sections in play order with their
// template files and difficulties, and the arena. Other draws inside a level (the player's
// start point, element offsets, props) come from the global generator and are not fixed by
// the seed, so they are not part of it.

#include <cstdint>
#include <ostream>
#include <string>

#include "app/options.h"
#include "game/core/app_controller.h"

// Prints the level of options.printLevel and options.seed. Returns the exit code.
int printLevel(const Options& options, std::ostream& out);

// The number a player sees for a level index (index + 1), as the HUD shows it: the largest
// index shows the largest 64-bit value.
inline std::string shownLevel(std::int64_t levelIdx) { return std::to_string(AppController::LevelNumber(levelIdx)); }
