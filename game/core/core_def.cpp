#include "game/core/core_def.h"

#include <stdexcept>

#include "engine/core/reflection.h"
#include "game/combat/player.h"
#include "game/core/arena.h"
#include "game/core/section.h"
#include "game/swarm/swarm_elem.h"

const std::string CoreDef::SectionDir = "Assets/Prefabs/Sections";

const LevelDef& CoreDef::GetLevel(std::int64_t index) const {
  if (levels.empty()) throw std::out_of_range("CoreDef::GetLevel: no levels");
  const LevelDef* found = nullptr;
  std::int64_t start = 0;
  for (const LevelDef& level : levels) {
    if (index < start) break;
    found = &level;
    start += level.levelCount;
  }
  return found ? *found : levels.front();
}

namespace {

const engine::Reflect<DifficultyPoolElem> reflectDifficultyPoolElem{
    "DifficultyPoolElem",
    [](auto& r) { r.field("element", &DifficultyPoolElem::element).field("weight", &DifficultyPoolElem::weight); }};

const engine::Reflect<LevelDef> reflectLevelDef{"LevelDef", [](auto& r) {
                                                  r.field("levelCount", &LevelDef::levelCount)
                                                      .field("sectionCount", &LevelDef::sectionCount)
                                                      .field("randomDiffPool", &LevelDef::randomDiffPool)
                                                      .field("randomDiffPoolAlt", &LevelDef::randomDiffPoolAlt)
                                                      .field("forcedSections", &LevelDef::forcedSections);
                                                }};

const engine::Reflect<PlayerDef> reflectPlayerDef{"PlayerDef", [](auto& r) {
                                                    r.field("prefab", &PlayerDef::prefab)
                                                        .field("startY", &PlayerDef::startY)
                                                        .field("aimSensibility", &PlayerDef::aimSensibility)
                                                        .field("autoRotateFindRadius", &PlayerDef::autoRotateFindRadius)
                                                        .field("autoRotateDelay", &PlayerDef::autoRotateDelay)
                                                        .field("move", &PlayerDef::move)
                                                        .field("moveRotationSpeed", &PlayerDef::moveRotationSpeed)
                                                        .field("autoRotateSpeed", &PlayerDef::autoRotateSpeed);
                                                  }};

const engine::Reflect<WeaponDef> reflectWeaponDef{
    "WeaponDef",
    [](auto& r) { r.field("cooldown", &WeaponDef::cooldown).field("bulletCastRadius", &WeaponDef::bulletCastRadius); }};

const engine::Reflect<SwarmDef> reflectSwarmDef{"SwarmDef", [](auto& r) {
                                                  r.field("elemPrefab", &SwarmDef::elemPrefab)
                                                      .field("initSpeed", &SwarmDef::initSpeed)
                                                      .field("springForce", &SwarmDef::springForce)
                                                      .field("dampForce", &SwarmDef::dampForce)
                                                      .field("changeDeltaDelayMax", &SwarmDef::changeDeltaDelayMax)
                                                      .field("deathGravityForce", &SwarmDef::deathGravityForce)
                                                      .field("destroyY", &SwarmDef::destroyY)
                                                      .field("killPlayerRadius", &SwarmDef::killPlayerRadius)
                                                      .field("maxElemCount", &SwarmDef::maxElemCount);
                                                }};

const engine::Reflect<CoreCurrenciesDef> reflectCoreCurrenciesDef{
    "CoreCurrenciesDef", [](auto& r) {
      r.field("currencyMultiplier", &CoreCurrenciesDef::currencyMultiplier)
          .field("sectionCleared", &CoreCurrenciesDef::sectionCleared)
          .field("levelWinBase", &CoreCurrenciesDef::levelWinBase)
          .field("levelWinPerLevel", &CoreCurrenciesDef::levelWinPerLevel);
    }};

const engine::Reflect<CoreDef> reflectCoreDef{"CoreDef", [](auto& r) {
                                                r.field("player", &CoreDef::player)
                                                    .field("weaponDef", &CoreDef::weaponDef)
                                                    .field("swarmDef", &CoreDef::swarmDef)
                                                    .field("sectionEndingDuration", &CoreDef::sectionEndingDuration)
                                                    .field("sectionTransitionDuration",
                                                           &CoreDef::sectionTransitionDuration)
                                                    .field("maxReviveDuration", &CoreDef::maxReviveDuration)
                                                    .field("currencies", &CoreDef::currencies)
                                                    .field("arenas", &CoreDef::arenas)
                                                    .field("replaySameLevels", &CoreDef::replaySameLevels)
                                                    .field("levels", &CoreDef::levels)
                                                    .field("initialSection", &CoreDef::initialSection)
                                                    .field("finalSection", &CoreDef::finalSection)
                                                    .field("sections", &CoreDef::sections);
                                              }};

const engine::Reflect<MetaDef> reflectMetaDef{"MetaDef", [](auto& r) { r.field("upgrades", &MetaDef::upgrades); }};

}  // namespace
