// swarm-arena: the game executable.

#include <iostream>

#include "app/balance.h"
#include "app/level_print.h"
#include "app/options.h"
#include "app/runner.h"

// Options come first, since parsing may already end the program. A level print takes precedence
// over a balance session, and otherwise the game runs.
int main(int argc, char** argv) {
  Options options;
  if (auto exitCode = parseOptions(argc, argv, options)) return *exitCode;
  if (options.printLevel) return printLevel(options, std::cout);
  if (options.balance) return runBalance(options, std::cout);
  return runGame(options);
}
