#pragma once
// The upgrades a player would own when reaching a level: every earlier level won once, with
// its authored coins (each section cleared and the win, never multiplied), each time
// buying the cheapest next upgrade level while the coins pay for it. Balancing plays each
// level with these, so the difficulty it measures is the one a player meets.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CoreDef;
class MetaDef;

struct OwnedUpgrades {
  std::int64_t coinsLeft = 0;
  std::vector<std::pair<std::string, std::int64_t>> levels;  // id and level, in MetaDef order
};

// Sections a generated level of this index has (forced ones plus the initial and final).
int SectionsOfLevel(const CoreDef& core, std::int64_t levelIdx);

OwnedUpgrades UpgradesOwnedAt(const CoreDef& core, const MetaDef& meta, std::int64_t levelIdx);
