#pragma once
// The core game's tuning: one CoreDef asset with its embedded records, authored with the
// content and read-only at run time. Defaults are the constructors'; every other value
// comes from the content.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/object.h"
#include "game/core/level_scaling.h"
#include "game/core/level_stats.h"
#include "game/meta/upgrade_def.h"
#include "toolkit/random/random_pool_element.h"

class Arena;
class Player;
class Section;
class SwarmElem;

// A weighted difficulty: `element` is compared with Section::difficulty.
class DifficultyPoolElem : public VORN::OndraToolkit::RandomPoolElement<int> {};

struct LevelDef {
  int levelCount = 0;    // consecutive level indices covered by this entry
  int sectionCount = 0;  // sections of a generated level, initial and final ones included
  std::vector<DifficultyPoolElem> randomDiffPool;
  std::vector<DifficultyPoolElem> randomDiffPoolAlt;  // odd positions; empty: unused
  std::vector<engine::Ref<Section>> forcedSections;   // non-empty: the level's middle
};

struct PlayerDef {
  engine::Ref<Player> prefab;
  float startY = 0;
  float aimSensibility = 0;
  float autoRotateFindRadius = 0;
  float autoRotateDelay = 0;
  bool move = false;
  float moveRotationSpeed = 0;  // degrees per second
  float autoRotateSpeed = 0;    // degrees per second
};

struct WeaponDef {
  float cooldown = 0;
  float bulletCastRadius = 0;
};

struct SwarmDef {
  engine::Ref<SwarmElem> elemPrefab;
  float initSpeed = 0;
  float springForce = 0;
  float dampForce = 0;
  float changeDeltaDelayMax = 0;
  float deathGravityForce = 0;
  float destroyY = 0;
  float killPlayerRadius = 0;
  int maxElemCount = 0;
};

struct CoreCurrenciesDef {
  int currencyMultiplier = 0;
  // Coins won: at each cleared section, and for a won level levelWinBase plus
  // levelWinPerLevel for each level index.
  int sectionCleared = 0;
  int levelWinBase = 0;
  int levelWinPerLevel = 0;
};

class CoreDef : public engine::Asset {
 public:
  // Project folder of the section templates; nothing at run time reads it.
  static const std::string SectionDir;

  PlayerDef player;
  WeaponDef weaponDef;
  SwarmDef swarmDef;
  float sectionEndingDuration = 0.5f;
  float sectionTransitionDuration = 1;
  float maxReviveDuration = 5;
  CoreCurrenciesDef currencies;
  // The victory screen's stars, in order (game/core/level_stats.h).
  std::vector<StarDef> stars;
  std::vector<engine::Ref<Arena>> arenas;
  bool replaySameLevels = true;
  std::vector<LevelDef> levels;
  // The enemies' scaling over the level index (game/core/level_scaling.h); empty: as authored.
  std::vector<LevelScalingKey> levelScaling;
  engine::Ref<Section> initialSection;
  engine::Ref<Section> finalSection;
  std::vector<engine::Ref<Section>> sections;

  // The entry whose range holds `index`: the last entry for every index beyond the last
  // range, the first one for a negative index. An empty `levels` throws std::out_of_range.
  const LevelDef& GetLevel(std::int64_t index) const;
};

// A float of a definition as its author would write it (the shortest text that reads back
// to it), for the messages that refuse one.
std::string DefNumber(float value);

// The meta game's definition: the upgrades bought with coins on the main menu.
class MetaDef : public engine::Asset {
 public:
  std::vector<UpgradeDef> upgrades;
};
