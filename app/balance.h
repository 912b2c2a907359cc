#pragma once
// --balance: plays each level of a range several times headless with the autoplay bot (the
// human model unless --bot says otherwise) and reports, per level, the win rate with and
// without the revive and the mean and spread of game duration and score, as a table on
// standard output and as a PNG chart. Each level is played with the upgrades a player
// would own on reaching it (game/meta/upgrades_owned.h).
//
// Every run is one game: it starts from a clean save in a fresh temporary data folder with
// the saved level set to the level under test, and ends at the first win, at a game over
// that can no longer be revived (or is not revived), or at the time limit, which counts as
// a loss. A revive stays inside the game. Each run plays in a session of its own, up to --threads
// at once (one per core by default): no state carries from one run to the next.
// The runs' seeds follow from --seed (else a drawn seed, shown in the table's heading), so
// a balance replays from its seed.

#include <cstdint>
#include <ostream>
#include <vector>

#include "app/options.h"

// One game of the bot.
struct BalanceRun {
  bool won = false;
  bool timedOut = false;
  bool failed = false;  // the run could not play (broken content, a crash)
  bool revived = false;
  double duration = 0;  // seconds of play from the first start to the end
  std::int64_t score = 0;
  int seed = 0;  // the level seed (see --print-level)
};

struct LevelBalance {
  std::int64_t level = 0;
  int runs = 0;
  int wins = 0;
  int timeouts = 0;
  int failures = 0;
  int revives = 0;
  int revivedWins = 0;  // wins that needed the revive
  double meanDuration = 0, sdDuration = 0;
  double meanScore = 0, sdScore = 0;

  double winRate() const { return runs > 0 ? static_cast<double>(wins) / runs : 0.0; }
  // The win rate had the revive not been there: only the games won without a game over.
  double winRateWithoutRevive() const { return runs > 0 ? static_cast<double>(wins - revivedWins) / runs : 0.0; }
};

// Means and population standard deviations of the runs of one level.
LevelBalance summarise(std::int64_t level, const std::vector<BalanceRun>& runs);

// Plays options.balance with options.runs games per level and writes the table to out.
// Returns the exit code.
int runBalance(const Options& options, std::ostream& out);
