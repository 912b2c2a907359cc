#pragma once
// Runs the game: loads the content and the game scene, drives the frame loop (windowed or
// headless) with the input script's commands and signals, and writes the run report.

#include "app/options.h"

int runGame(const Options& options);
