// swarm-arena: the game executable.

#include <iostream>

#include "app/options.h"
#include "app/runner.h"

int main(int argc, char** argv) {
  Options options;
  if (auto exitCode = parseOptions(argc, argv, options)) return *exitCode;
  return runGame(options);
}
