/*
 * Builds one level's ordered list of section templates. The fixed ends are laid around a middle
 * that is forced by the caller, authored in the level, or drawn. Draws of one level share a
 * working copy of the section list, and each takes its pick out, which holds back repeats until a
 * difficulty runs out. Every draw advances the caller's generator, so changing their order or
 * number changes the levels a seed gives.
 */
#include "game/core/level_generator.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "game/core/section.h"
#include "toolkit/random/random_extensions.h"
#include "toolkit/random/random_pool_utils.h"

using VORN::OndraToolkit::RandomExtensions;
using VORN::OndraToolkit::RandomPoolUtils;
using VORN::OndraToolkit::SeededRandom;

namespace {

void appendWithDifficulty(const LevelGenerator::SectionList& from, int diff, LevelGenerator::SectionList& out) {
  for (const auto& section : from)
    if (section && section->difficulty == diff) out.push_back(section);
}

}  // namespace

void LevelGenerator::GenerateLevel(const CoreDef& def, std::int64_t levelIdx, SeededRandom& random,
                                   const SectionList* forceLevel, SectionList& sections) {
  sections.clear();
  if (def.initialSection) sections.push_back(def.initialSection);
  if (forceLevel && !forceLevel->empty()) {
    sections.insert(sections.end(), forceLevel->begin(), forceLevel->end());
  } else {
    const SectionList middle = GetLevelSectionList(def, levelIdx, random);
    sections.insert(sections.end(), middle.begin(), middle.end());
  }
  if (def.finalSection) sections.push_back(def.finalSection);
}

LevelGenerator::SectionList LevelGenerator::GetLevelSectionList(const CoreDef& def, std::int64_t levelIdx,
                                                                SeededRandom& random) {
  const LevelDef& level = def.GetLevel(levelIdx);
  if (!level.forcedSections.empty()) return level.forcedSections;
  // A copy, because drawing removes entries and the definition must stay as authored.
  SectionList pool = def.sections;
  const int first = def.initialSection ? 1 : 0;
  const int end = level.sectionCount - (def.finalSection ? 1 : 0);
  SectionList drawn;
  for (int index = first; index < end; ++index) drawn.push_back(DrawSection(level, def, index, levelIdx, pool, random));
  return drawn;
}

engine::Ref<Section> LevelGenerator::DrawSection(const LevelDef& level, const CoreDef& coreDef, int index,
                                                 std::int64_t levelIdx, SectionList& currentSectionsPool,
                                                 SeededRandom& random) {
  // Positions count from the level's start, so with an initial section the first drawn one is at
  // index 1 and already uses the alternate pool.
  const bool alt = index % 2 == 1 && !level.randomDiffPoolAlt.empty();
  const int diff = RandomPoolUtils::DrawElementFromPool(random, alt ? level.randomDiffPoolAlt : level.randomDiffPool);

  SectionList candidates;
  appendWithDifficulty(currentSectionsPool, diff, candidates);
  if (candidates.empty()) {
    engine::logInfo("No more section with diff " + std::to_string(diff));
    appendWithDifficulty(coreDef.sections, diff, candidates);
    if (!candidates.empty()) {
      // With two sections of this difficulty, the third draw finds none left, puts both back and
      // takes one, leaving one for the fourth.
      currentSectionsPool.insert(currentSectionsPool.end(), candidates.begin(), candidates.end());
    } else {
      engine::logWarning("No section with difficulty " + std::to_string(diff) + " found, referenced in level " +
                         std::to_string(levelIdx) + ". Will use random other difficulty");
      candidates = coreDef.sections;
    }
  }

  const engine::Ref<Section> section = RandomExtensions::ListElem(random, candidates);
  // After the fallback to other difficulties the pick may already be gone from the working pool,
  // so it is erased only if found.
  if (auto it = std::find(currentSectionsPool.begin(), currentSectionsPool.end(), section);
      it != currentSectionsPool.end())
    currentSectionsPool.erase(it);
  return section;
}
