// CoreDef: the level index to level definition mapping, and loading the definition from
// content with its embedded records and template references.
#include "game/core/core_def.h"

#include <stdexcept>

#include "engine/core/content.h"
#include "game/core/arena.h"
#include "game/core/section.h"
#include "tests/harness/harness.h"

namespace {

// GetLevel treats the entries as back-to-back ranges, each as long as its levelCount. With counts
// {3, 2}, indices 0 to 2 land in entry 0 and 3 to 4 in entry 1.
TEST(CoreDefTest, GetLevelMapsIndicesOntoConsecutiveRanges) {
  struct Case {
    std::vector<int> counts;
    std::int64_t index;
    int expected;  // position of the answer in `levels`
  };
  // Indices outside the ranges clamp: -1 gives the first entry, 5 and beyond give the last. An
  // entry with a count of 0 covers no index, so {0, 4} answers index 0 with entry 1, and {2, 0, 3}
  // answers index 2 with entry 2.
  const Case cases[] = {
      {{3, 2}, 0, 0},  {{3, 2}, 2, 0}, {{3, 2}, 3, 1},    {{3, 2}, 4, 1}, {{3, 2}, 5, 1}, {{3, 2}, 1000000000000, 1},
      {{3, 2}, -1, 0}, {{0, 4}, 0, 1}, {{2, 0, 3}, 2, 2}, {{5}, 99, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " over " << c.counts.size() << " entries");
    CoreDef def;
    // The list is filled completely before an address is taken, because emplace_back may move the
    // entries.
    for (int count : c.counts) def.levels.emplace_back().levelCount = count;
    // Comparing addresses checks which entry was returned, so an equal copy would not pass.
    EXPECT_EQ(&def.GetLevel(c.index), &def.levels[static_cast<std::size_t>(c.expected)]);
  }
  // With no entries there is nothing to clamp to, so the call throws.
  EXPECT_THROW(CoreDef().GetLevel(0), std::out_of_range);
}

TEST(CoreDefTest, ConstructorDefaults) {
  const CoreDef def;
  EXPECT_EQ(def.sectionEndingDuration, 0.5f);
  EXPECT_EQ(def.sectionTransitionDuration, 1.0f);
  EXPECT_EQ(def.maxReviveDuration, 5.0f);
  EXPECT_TRUE(def.replaySameLevels);
  EXPECT_EQ(DifficultyPoolElem().weight, 1);
  EXPECT_EQ(CoreDef::SectionDir, "Assets/Prefabs/Sections");
}

TEST(CoreDefTest, LoadsFromContentWithRecordsAndTemplateReferences) {
  testing_support::TempDir dir;
  // Content paths are relative to the temporary directory, and each referenced file is written
  // before core.json is loaded below.
  dir.write("sections/a.json", R"({"template": {"name": "A", "components": [{"type": "Section", "difficulty": 2}]}})");
  dir.write("arenas/ring.json",
            R"({"template": {"name": "Ring", "components": [{"type": "Arena", "playerRotationRadius": 12.5}]}})");
  dir.write("player.json", R"({"template": {"name": "Player", "components": [{"type": "Player"}]}})");
  dir.write("element.json", R"({"template": {"name": "Element", "components": [{"type": "SwarmElem"}]}})");
  // sectionTransitionDuration and finalSection are left out of this record, so the checks below
  // see what an absent field loads as.
  dir.write("core.json", R"({"type": "CoreDef",
    "player": {"prefab": "player.json", "startY": 1.5, "aimSensibility": 40, "autoRotateFindRadius": 20,
               "move": true},
    "weaponDef": {"cooldown": 0.1, "bulletCastRadius": 0.25},
    "swarmDef": {"elemPrefab": "element.json", "killPlayerRadius": 2, "maxElemCount": 300},
    "sectionEndingDuration": 0.75,
    "currencies": {"currencyMultiplier": 3},
    "arenas": ["arenas/ring.json"],
    "replaySameLevels": false,
    "levels": [{"levelCount": 2, "sectionCount": 4, "randomDiffPool": [{"element": 2, "weight": 5}],
                "forcedSections": ["sections/a.json"]}],
    "initialSection": "sections/a.json",
    "sections": ["sections/a.json"]})");
  engine::ContentLibrary library(dir.path());
  const auto* def = library.loadAs<CoreDef>("core.json");
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->player.startY, 1.5f);
  EXPECT_TRUE(def->player.move);
  // 0.1 has no exact binary form, so this equality needs the loaded number to round to the same
  // float as the literal.
  EXPECT_EQ(def->weaponDef.cooldown, 0.1f);
  EXPECT_EQ(def->swarmDef.maxElemCount, 300);
  EXPECT_EQ(def->sectionEndingDuration, 0.75f);
  EXPECT_EQ(def->sectionTransitionDuration, 1.0f) << "unwritten fields keep their defaults";
  EXPECT_EQ(def->currencies.currencyMultiplier, 3);
  EXPECT_FALSE(def->replaySameLevels);
  ASSERT_EQ(def->arenas.size(), 1u);
  // The path names a template file, yet the reference leads straight to the Arena component on it.
  EXPECT_EQ(def->arenas[0]->playerRotationRadius, 12.5f);
  ASSERT_EQ(def->levels.size(), 1u);
  EXPECT_EQ(def->levels[0].randomDiffPool.at(0).element, 2);
  EXPECT_EQ(def->levels[0].randomDiffPool.at(0).weight, 5);
  // The same path written in two places must load as references that compare equal.
  EXPECT_EQ(def->levels[0].forcedSections.at(0), def->initialSection);
  EXPECT_EQ(def->sections.at(0)->difficulty, 2);
  // A reference missing from the record stays empty and tests false.
  EXPECT_FALSE(def->finalSection);
}

}  // namespace
