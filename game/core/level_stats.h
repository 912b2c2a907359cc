#pragma once
// What the victory screen reports of the level being played: shots fired and shots that
// hit a target, enemies killed by the player, seconds of play, and whether the revive was
// used; and the stars the level earns from the CoreDef's authored thresholds. The core
// controller fills it and clears it at every warm-up.

#include <vector>

// One star: earned when the level is won with at least this accuracy (hits per shot) and,
// when asked, without the revive.
struct StarDef {
  float minAccuracy = 0;
  bool noRevive = false;
};

struct LevelStats {
  static constexpr int kMaxStars = 3;

  int shots = 0;
  int hits = 0;
  int kills = 0;
  double playTime = 0;  // seconds on the game clock, section transitions included
  bool revived = false;

  // Hits per shot, 0 before the first shot.
  float Accuracy() const;
  // The stars of a won level: the authored ones met in order, stopping at the first
  // missed, at most kMaxStars.
  int Stars(const std::vector<StarDef>& stars) const;
};
