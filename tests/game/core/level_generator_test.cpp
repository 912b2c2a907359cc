// The level generator: forced lists, positions and alternate pools, the shrinking working
// pool with its refill, the missing-difficulty fallback, and the number of draws consumed.
#include "game/core/level_generator.h"

#include <set>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "game/core/section.h"
#include "tests/harness/harness.h"

namespace {

using VORN::OndraToolkit::SeededRandom;
using List = LevelGenerator::SectionList;

// Generates section lists from a definition built in code and compares them by name. Draw counts
// are checked with a twin generator of the same seed: after the call both must give the same next
// number, which shows that they advanced equally far.
class LevelGeneratorTest : public ::testing::Test {
 protected:
  // The name given to the template is the one names() reads back, so sections in one test need
  // distinct names.
  engine::Ref<Section> section(const std::string& name, int difficulty) {
    Section* s = library.createTemplate(name)->addComponent<Section>();
    s->difficulty = difficulty;
    return s;
  }
  static DifficultyPoolElem diff(int element, int weight = 1) {
    DifficultyPoolElem e;
    e.element = element;
    e.weight = weight;
    return e;
  }
  // The result refers to an element inside def.levels, so adding another level may leave an
  // earlier reference dangling.
  LevelDef& level(int sectionCount) {
    LevelDef& level = def.levels.emplace_back();
    level.levelCount = 1;
    level.sectionCount = sectionCount;
    return level;
  }
  List generate(std::int64_t levelIdx, SeededRandom& random, const List* forced = nullptr) {
    List out;
    LevelGenerator::GenerateLevel(def, levelIdx, random, forced, out);
    return out;
  }
  static std::vector<std::string> names(const List& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s ? s->gameObject().name() : "<none>");
    return out;
  }

  // Declaration order matters here: the library is rooted in dir, and the initialisers of initial
  // and final_ call section(), which already needs the library.
  testing_support::TempDir dir;
  engine::ContentLibrary library{dir.path()};
  testing_support::LogCapture logs;
  CoreDef def;
  engine::Ref<Section> initial = section("I", 0);
  engine::Ref<Section> final_ = section("F", 0);
};

using Names = std::vector<std::string>;

TEST_F(LevelGeneratorTest, ForcedListsConsumeNoDraws) {
  def.initialSection = initial;
  def.finalSection = final_;
  const auto a = section("A", 1), b = section("B", 1), s = section("S", 1);
  // The count of 6 is deliberately not met: a forced list decides the length, giving I, A, B, F.
  // In the second row the debug list also wins over these forced sections, even though index 42
  // falls on this same level.
  level(6).forcedSections = {a, b};
  const List debugForced{s};
  struct Case {
    const char* name;
    std::int64_t levelIdx;
    const List* forced;
    Names expected;
  };
  const Case cases[] = {
      {"level's forced sections", 0, nullptr, {"I", "A", "B", "F"}},
      {"debug forced list", 42, &debugForced, {"I", "S", "F"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeededRandom random(5), twin(5);
    EXPECT_EQ(names(generate(c.levelIdx, random, c.forced)), c.expected);
    EXPECT_EQ(random.Next(), twin.Next());
  }
}

TEST_F(LevelGeneratorTest, InitialAndFinalCountTowardsTheSectionCount) {
  def.initialSection = initial;
  def.finalSection = final_;
  def.sections = {section("A", 1)};
  // Both slots are taken by the initial and final sections, so the pool is present but never drawn
  // from.
  level(2).randomDiffPool = {diff(1)};
  SeededRandom random(5), twin(5);
  EXPECT_EQ(names(generate(0, random)), (Names{"I", "F"}));
  EXPECT_EQ(random.Next(), twin.Next());
}

TEST_F(LevelGeneratorTest, OddPositionsUseTheAlternatePool) {
  def.sections = {section("A", 1), section("B", 2)};
  LevelDef& l = level(5);
  l.randomDiffPool = {diff(1)};
  l.randomDiffPoolAlt = {diff(2)};
  SeededRandom random(9);
  // Positions count from 0, so 0, 2 and 4 use the main pool and 1 and 3 the alternate one.
  EXPECT_EQ(names(generate(0, random)), (Names{"A", "B", "A", "B", "A"}));
  def.initialSection = initial;
  def.finalSection = final_;
  // The initial section occupies position 0, so the first drawn section sits at the odd position 1
  // and comes from the alternate pool.
  EXPECT_EQ(names(generate(0, random)), (Names{"I", "B", "A", "B", "F"})) << "positions 1 to 3 are drawn";
  l.randomDiffPoolAlt.clear();
  EXPECT_EQ(names(generate(0, random)), (Names{"I", "A", "A", "A", "F"})) << "an empty alternate pool is unused";
}

TEST_F(LevelGeneratorTest, SectionsRepeatOnlyOnceTheirDifficultyRunsOut) {
  def.sections = {section("A", 1), section("B", 1), section("C", 1)};
  // Five positions share three sections. The first three use up A, B and C, and the fourth finds
  // none left and refills. If it then draws B, the fifth can choose between A and C.
  level(5).randomDiffPool = {diff(1)};
  for (int seed = 0; seed < 20; ++seed) {
    SCOPED_TRACE(seed);
    // The capture lives as long as the fixture, so without clearing, the count below would include
    // the messages of earlier seeds.
    logs.clear();
    SeededRandom random(seed);
    const Names drawn = names(generate(0, random));
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.begin() + 3).size(), 3u);
    EXPECT_EQ(logs.count(engine::LogLevel::Info, "No more section with diff 1"), 1) << "on the fourth position only";
    EXPECT_NE(drawn[3], drawn[4]) << "the refill removes the section just drawn";
  }
}

TEST_F(LevelGeneratorTest, MissingDifficultyWarnsAndDrawsFromAllSections) {
  def.sections = {section("A", 1), section("B", 2)};
  level(3).randomDiffPool = {diff(9)};
  SeededRandom random(1);
  // Index 7 lies beyond the single level and resolves to it, but the warning names the requested
  // index 7, not the entry's position 0.
  const Names drawn = names(generate(7, random));
  EXPECT_EQ(drawn.size(), 3u);
  for (const auto& n : drawn) EXPECT_TRUE(n == "A" || n == "B");
  // The fallback is not remembered: each of the three positions draws difficulty 9 again, so both
  // messages appear three times.
  EXPECT_EQ(logs.count(engine::LogLevel::Warning,
                       "No section with difficulty 9 found, referenced in level 7. Will use random other difficulty"),
            3);
  EXPECT_EQ(logs.count(engine::LogLevel::Info, "No more section with diff 9"), 3);
}

TEST_F(LevelGeneratorTest, SameSeedSameListAndDrawCountPerSection) {
  def.sections = {section("A", 1), section("B", 1), section("C", 2), section("D", 2), section("E", 3)};
  level(8).randomDiffPool = {diff(1, 2), diff(2, 3), diff(3, 1)};
  for (int seed = 0; seed < 10; ++seed) {
    SeededRandom first(seed), second(seed);
    const List a = generate(0, first);
    EXPECT_EQ(a, generate(0, second));
    // Equal lists could still hide a different number of draws; equal next values rule that out.
    EXPECT_EQ(first.Next(), second.Next());
  }
  // With one section per difficulty only the difficulty draw is consumed.
  def.sections = {section("X", 1)};
  def.levels[0].randomDiffPool = {diff(1)};
  SeededRandom random(3), twin(3);
  generate(0, random);
  // The level still has sectionCount 8 from above, so the twin makes eight draws, one per
  // position. A draw spent on picking the lone section would put the two generators out of step.
  for (int i = 0; i < 8; ++i) twin.Next(0, 2);
  EXPECT_EQ(random.Next(), twin.Next());
}

}  // namespace
