/*
 * Finds the definition entry for a level, and describes the definition records to the engine's
 * reflection so that their members can be loaded from the content and checked. Field rules judge
 * one value on its own; the check functions, attached with validate, judge what depends on several
 * fields or on a limit held in code. Checks on one record sit with that record, while checkCoreDef
 * compares the levels with the section list and the optional sections. Problems are reported
 * through LoadContext::failAt under the field's path.
 */
#include "game/core/core_def.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/compat/charconv.h"
#include "engine/core/reflection.h"
#include "game/combat/player.h"
#include "game/core/arena.h"
#include "game/core/section.h"
#include "game/swarm/swarm_elem.h"

const std::string CoreDef::SectionDir = "Assets/Prefabs/Sections";

// Adds up the level counts and keeps the last entry whose start is not beyond the index. With
// counts 3 and 2, index 2 stops before the second entry (2 < 3) and gives the first; index 3 gives
// the second, and so does index 9, as the loop runs out. An entry with count 0 is passed over,
// because the next one starts at the same index, unless it is the last.
const LevelDef& CoreDef::GetLevel(std::int64_t index) const {
  if (levels.empty()) throw std::out_of_range("CoreDef::GetLevel: no levels");
  const LevelDef* found = nullptr;
  std::int64_t start = 0;
  for (const LevelDef& level : levels) {
    if (index < start) break;
    found = &level;
    start += level.levelCount;
  }
  // Nothing is found only for a negative index, which breaks off before the first entry.
  return found ? *found : levels.front();
}

std::string DefNumber(float value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  // to_chars writes no terminator, so the string is cut at the returned end.
  return std::string(text, written.ptr);
}

namespace {

using engine::FieldRule;
using engine::LoadContext;

// Beyond this a level would take longer to draw than to play.
constexpr int kMaxSectionCount = 1000;

// A weight sum below -1 leaves the draw an empty range (Next(0, W + 1) with W + 1 < 0).
void checkPoolWeights(const std::vector<DifficultyPoolElem>& pool, const std::string& field, LoadContext& ctx) {
  // Summed in 64 bits, as a few large weights could overflow an int. Only the sum counts: 2 and -3
  // give -1 and pass, 2 and -4 give -2 and are refused, and an empty pool gives 0.
  std::int64_t total = 0;
  for (const DifficultyPoolElem& e : pool) total += e.weight;
  if (total < -1) ctx.failAt(field, "weights add up to " + std::to_string(total) + ", below -1");
}

void checkLevelDef(const LevelDef& level, LoadContext& ctx) {
  // Exactly the maximum still passes; the lower bound is left to the field's NonNegative rule.
  if (level.sectionCount > kMaxSectionCount)
    ctx.failAt("sectionCount", std::to_string(level.sectionCount) + " sections is more than the " +
                                   std::to_string(kMaxSectionCount) + " a level may have");
  checkPoolWeights(level.randomDiffPool, "randomDiffPool", ctx);
  checkPoolWeights(level.randomDiffPoolAlt, "randomDiffPoolAlt", ctx);
  for (std::size_t i = 0; i < level.forcedSections.size(); ++i)
    if (!level.forcedSections[i]) ctx.failAt("forcedSections[" + std::to_string(i) + "]", "entry is not set");
}

// Positions the generator draws for a level (none when the level forces its sections).
std::int64_t drawnCount(const CoreDef& def, const LevelDef& level) {
  // Forced sections fill the whole middle part, so sectionCount plays no role then.
  if (!level.forcedSections.empty()) return 0;
  const int fixed = (def.initialSection ? 1 : 0) + (def.finalSection ? 1 : 0);
  // sectionCount includes the initial and final sections: 5 with both set leaves 3 to draw. With 1
  // and both set the difference is -1, held at 0.
  return std::max<std::int64_t>(0, std::int64_t{level.sectionCount} - fixed);
}

// Sections of a level as the generator makes them, without drawing.
std::int64_t generatedSectionCount(const CoreDef& def, const LevelDef& level) {
  // The result can differ from sectionCount: with both fixed sections set, a sectionCount of 1
  // still makes 2 sections, and four forced ones make 6 whatever sectionCount says. This has to
  // follow the generator's rules, or checkCoreDef would judge a different level from the one
  // played.
  const int fixed = (def.initialSection ? 1 : 0) + (def.finalSection ? 1 : 0);
  return fixed + static_cast<std::int64_t>(level.forcedSections.size()) + drawnCount(def, level);
}

void checkLevelScaling(const CoreDef& def, LoadContext& ctx) {
  // Equal levels are refused too, since the line between two keys needs a distance to run over. An
  // empty curve or a single key has no pair to compare.
  for (std::size_t i = 1; i < def.levelScaling.size(); ++i)
    if (def.levelScaling[i].level <= def.levelScaling[i - 1].level)
      ctx.failAt("levelScaling[" + std::to_string(i) + "].level", "levels must rise from key to key");
}

void checkCoreDef(const CoreDef& def, LoadContext& ctx) {
  for (std::size_t i = 0; i < def.levels.size(); ++i) {
    const std::string at = "levels[" + std::to_string(i) + "]";
    const LevelDef& level = def.levels[i];
    // A level may leave sectionCount at 0 as long as forced, initial or final sections give it
    // something to play.
    if (generatedSectionCount(def, level) == 0)
      ctx.failAt(at + ".sectionCount", "the level generates no section (sectionCount " +
                                           std::to_string(level.sectionCount) +
                                           ", no forcedSections, no initialSection or finalSection)");
    // The section list is needed only by levels that draw; a definition whose levels all force
    // their middle part may leave it empty.
    if (drawnCount(def, level) > 0 && def.sections.empty())
      ctx.failAt("sections", "must not be empty: " + at + " draws its sections from it");
  }
  for (std::size_t i = 0; i < def.sections.size(); ++i)
    if (!def.sections[i]) ctx.failAt("sections[" + std::to_string(i) + "]", "entry is not set");
  checkLevelScaling(def, ctx);
}

// Beyond these the element physics (semi-implicit steps of 1/50 s) no longer settles:
// elements overshoot their anchors every step and fly off, so a section can never be cleared.
constexpr float kMaxSpringForce = 2500;
// Both force limits hang on the step length: 2500 / (50 x 50) = 1 and 50 / 50 = 1. A change of the
// physics step calls for new limits.
constexpr float kMaxDampForce = 50;
constexpr float kMaxElemSpeed = 1000;  // initSpeed, and deathGravityForce per second

// Compares the magnitude, since these fields have no NonNegative rule: a dampForce of -50 passes,
// -60 is refused.
void checkMagnitude(float value, float limit, const char* field, LoadContext& ctx) {
  if (std::abs(value) > limit)
    ctx.failAt(field, DefNumber(value) + " is beyond the limit of " + DefNumber(limit) + " (either sign)");
}

void checkSwarmDef(const SwarmDef& swarm, LoadContext& ctx) {
  checkMagnitude(swarm.initSpeed, kMaxElemSpeed, "initSpeed", ctx);
  checkMagnitude(swarm.springForce, kMaxSpringForce, "springForce", ctx);
  checkMagnitude(swarm.dampForce, kMaxDampForce, "dampForce", ctx);
  checkMagnitude(swarm.deathGravityForce, kMaxElemSpeed, "deathGravityForce", ctx);
}

void checkPlayerDef(const PlayerDef& player, LoadContext& ctx) {
  if (player.autoRotateFindRadius > Player::kMaxFindRadius)
    ctx.failAt("autoRotateFindRadius", DefNumber(player.autoRotateFindRadius) + " is more than the " +
                                           DefNumber(Player::kMaxFindRadius) + " the automatic turn searches");
}

// Two upgrades with one id would share one saved level.
void checkMetaDef(const MetaDef& meta, LoadContext& ctx) {
  // Compares each upgrade with those before it, so the message blames the later one: ids a, b, a
  // report upgrades[2] against upgrades[0].
  for (std::size_t i = 0; i < meta.upgrades.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (meta.upgrades[j].id == meta.upgrades[i].id)
        ctx.failAt("upgrades[" + std::to_string(i) + "].id",
                   "'" + meta.upgrades[i].id + "' is already the id of upgrades[" + std::to_string(j) + "]");
}

// weight has no NonNegative rule: a single negative weight is accepted, and checkPoolWeights
// judges the pool's sum.
const engine::Reflect<DifficultyPoolElem> reflectDifficultyPoolElem{
    "DifficultyPoolElem",
    [](auto& r) { r.field("element", &DifficultyPoolElem::element).field("weight", &DifficultyPoolElem::weight); }};

const engine::Reflect<StarDef> reflectStarDef{
    "StarDef", [](auto& r) {
      r.field("minAccuracy", &StarDef::minAccuracy, FieldRule::NonNegative).field("noRevive", &StarDef::noRevive);
    }};

// A factor of 0 is accepted here; LevelScaling::At raises it to kMinFactor, which keeps the
// division by spawnRate defined.
const engine::Reflect<LevelScalingKey> reflectLevelScalingKey{
    "LevelScalingKey", [](auto& r) {
      r.field("level", &LevelScalingKey::level, FieldRule::NonNegative)
          .field("count", &LevelScalingKey::count, FieldRule::NonNegative)
          .field("speed", &LevelScalingKey::speed, FieldRule::NonNegative)
          .field("hp", &LevelScalingKey::hp, FieldRule::NonNegative)
          .field("spawnRate", &LevelScalingKey::spawnRate, FieldRule::NonNegative);
    }};

const engine::Reflect<LevelDef> reflectLevelDef{"LevelDef", [](auto& r) {
                                                  r.field("levelCount", &LevelDef::levelCount, FieldRule::NonNegative)
                                                      .field("sectionCount", &LevelDef::sectionCount,
                                                             FieldRule::NonNegative)
                                                      .field("randomDiffPool", &LevelDef::randomDiffPool)
                                                      .field("randomDiffPoolAlt", &LevelDef::randomDiffPoolAlt)
                                                      .field("forcedSections", &LevelDef::forcedSections)
                                                      .validate(&checkLevelDef);
                                                }};

const engine::Reflect<PlayerDef> reflectPlayerDef{
    "PlayerDef", [](auto& r) {
      r.field("prefab", &PlayerDef::prefab, FieldRule::Required)
          .field("startY", &PlayerDef::startY)
          .field("aimSensibility", &PlayerDef::aimSensibility)
          .field("autoRotateFindRadius", &PlayerDef::autoRotateFindRadius, FieldRule::NonNegative)
          .field("autoRotateDelay", &PlayerDef::autoRotateDelay, FieldRule::NonNegative)
          .field("move", &PlayerDef::move)
          .field("moveRotationSpeed", &PlayerDef::moveRotationSpeed)
          .field("autoRotateSpeed", &PlayerDef::autoRotateSpeed, FieldRule::NonNegative)
          .validate(&checkPlayerDef);
    }};

const engine::Reflect<WeaponDef> reflectWeaponDef{"WeaponDef", [](auto& r) {
                                                    r.field("cooldown", &WeaponDef::cooldown, FieldRule::NonNegative)
                                                        .field("bulletCastRadius", &WeaponDef::bulletCastRadius,
                                                               FieldRule::NonNegative);
                                                  }};

// A maxElemCount of 0 is accepted, and PreloadLevel then fills no pools.
const engine::Reflect<SwarmDef> reflectSwarmDef{
    "SwarmDef", [](auto& r) {
      r.field("elemPrefab", &SwarmDef::elemPrefab, FieldRule::Required)
          .field("initSpeed", &SwarmDef::initSpeed)
          .field("springForce", &SwarmDef::springForce)
          .field("dampForce", &SwarmDef::dampForce)
          .field("changeDeltaDelayMax", &SwarmDef::changeDeltaDelayMax, FieldRule::NonNegative)
          .field("deathGravityForce", &SwarmDef::deathGravityForce)
          .field("destroyY", &SwarmDef::destroyY)
          .field("killPlayerRadius", &SwarmDef::killPlayerRadius, FieldRule::NonNegative)
          .field("maxElemCount", &SwarmDef::maxElemCount, FieldRule::NonNegative)
          .validate(&checkSwarmDef);
    }};

const engine::Reflect<CoreCurrenciesDef> reflectCoreCurrenciesDef{
    "CoreCurrenciesDef", [](auto& r) {
      r.field("currencyMultiplier", &CoreCurrenciesDef::currencyMultiplier, FieldRule::NonNegative)
          .field("sectionCleared", &CoreCurrenciesDef::sectionCleared, FieldRule::NonNegative)
          .field("levelWinBase", &CoreCurrenciesDef::levelWinBase, FieldRule::NonNegative)
          .field("levelWinPerLevel", &CoreCurrenciesDef::levelWinPerLevel, FieldRule::NonNegative);
    }};

// sections has no Required rule because the need for it depends on the levels; checkCoreDef
// decides. initialSection and finalSection are optional, and their presence changes how many
// sections a level draws.
const engine::Reflect<CoreDef> reflectCoreDef{
    "CoreDef", [](auto& r) {
      r.field("player", &CoreDef::player)
          .field("weaponDef", &CoreDef::weaponDef)
          .field("swarmDef", &CoreDef::swarmDef)
          .field("sectionEndingDuration", &CoreDef::sectionEndingDuration, FieldRule::NonNegative)
          .field("sectionTransitionDuration", &CoreDef::sectionTransitionDuration, FieldRule::NonNegative)
          .field("maxReviveDuration", &CoreDef::maxReviveDuration, FieldRule::NonNegative)
          .field("currencies", &CoreDef::currencies)
          .field("stars", &CoreDef::stars)
          .field("arenas", &CoreDef::arenas, FieldRule::Required)
          .field("replaySameLevels", &CoreDef::replaySameLevels)
          .field("levels", &CoreDef::levels, FieldRule::Required)
          .field("levelScaling", &CoreDef::levelScaling)
          .field("initialSection", &CoreDef::initialSection)
          .field("finalSection", &CoreDef::finalSection)
          .field("sections", &CoreDef::sections)
          .validate(&checkCoreDef);
    }};

const engine::Reflect<MetaDef> reflectMetaDef{
    "MetaDef", [](auto& r) { r.field("upgrades", &MetaDef::upgrades).validate(&checkMetaDef); }};

}  // namespace
