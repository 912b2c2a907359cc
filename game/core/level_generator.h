#pragma once
// Turns a level index into the level's section templates in play order: an optional initial
// section, a middle part (the level's forced list, or sections drawn one by one by weighted
// difficulty from a shrinking working pool), and an optional final section. The same
// definition, level index and seed always give the same list.

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "game/core/core_def.h"
#include "toolkit/random/seeded_random.h"

class Section;

class LevelGenerator {
 public:
  using SectionList = std::vector<engine::Ref<Section>>;

  // A non-empty forceLevel replaces the middle part and consumes no draws.
  static void GenerateLevel(const CoreDef& def, std::int64_t levelIdx, VORN::OndraToolkit::SeededRandom& random,
                            const SectionList* forceLevel, SectionList& sections);

  // The middle part: the level's forcedSections, or one drawn section per position between
  // the initial and final sections (positions count within the whole level).
  static SectionList GetLevelSectionList(const CoreDef& def, std::int64_t levelIdx,
                                         VORN::OndraToolkit::SeededRandom& random);

  // One draw for the difficulty (the alternate pool at odd positions when it has entries),
  // then zero or one draw for the section among the pool's sections of that difficulty.
  static engine::Ref<Section> DrawSection(const LevelDef& level, const CoreDef& coreDef, int index,
                                          std::int64_t levelIdx, SectionList& currentSectionsPool,
                                          VORN::OndraToolkit::SeededRandom& random);
};
