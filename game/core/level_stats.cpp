/*
 * Works out a level's accuracy and stars from its counters, on demand and without changing them.
 */
#include "game/core/level_stats.h"

float LevelStats::Accuracy() const { return shots > 0 ? static_cast<float>(hits) / static_cast<float>(shots) : 0.0f; }

int LevelStats::Stars(const std::vector<StarDef>& stars) const {
  int earned = 0;
  for (const StarDef& star : stars) {
    if (earned == kMaxStars || Accuracy() < star.minAccuracy || (star.noRevive && revived)) break;
    ++earned;
  }
  return earned;
}
