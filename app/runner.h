#pragma once
// Runs the game on the build's platform (headless with --headless): loads the content and
// the game scene once the platform is ready, steps it each frame the platform drives with
// the input script's commands and signals, and writes the run report. In a browser the page
// drives the frames after this returns.

#include "app/options.h"

int runGame(const Options& options);
