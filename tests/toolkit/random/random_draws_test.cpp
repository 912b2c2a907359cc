// Seeded draws: how many generator draws each operation consumes and how draws map to
// results. A twin generator with the same seed predicts every result.
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <vector>

#include "toolkit/random/random_extensions.h"
#include "toolkit/random/random_pool_utils.h"
#include "toolkit/random/random_state.h"
#include "toolkit/random/seeded_random.h"

namespace {

using VORN::OndraToolkit::RandomExtensions;
using VORN::OndraToolkit::RandomPoolElement;
using VORN::OndraToolkit::RandomPoolUtils;
using VORN::OndraToolkit::RandomState;
using VORN::OndraToolkit::SeededRandom;
using Pool = std::vector<RandomPoolElement<int>>;

TEST(SeededRandomTest, SameSeedSameSequenceAndBoundsHold) {
  SeededRandom a(42), b(42), c(43);
  // Gathered over the whole loop, because two seeds may well agree on a single draw; only complete
  // agreement would be a failure.
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const int x = a.Next();
    EXPECT_EQ(x, b.Next());
    differs |= x != c.Next();
    ASSERT_GE(x, 0);
    ASSERT_LT(x, INT_MAX);
    const int r = a.Next(-3, 4);
    // Every call on a is repeated on b, results unused, to keep the two generators at the same
    // position for the next comparison.
    b.Next(-3, 4);
    ASSERT_GE(r, -3);
    ASSERT_LT(r, 4);
    const double d = a.NextDouble();
    b.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    // The span of this range does not fit in an int, so it exercises the bounds where a plain int
    // subtraction would overflow.
    const int wide = a.Next(INT_MIN, INT_MAX);
    b.Next(INT_MIN, INT_MAX);
    ASSERT_LT(wide, INT_MAX);
  }
  EXPECT_TRUE(differs);
}

TEST(SeededRandomTest, EmptyRangeStillConsumesADrawAndInvertedRangeThrows) {
  SeededRandom a(7), b(7);
  EXPECT_EQ(a.Next(5, 5), 5);
  // Takes the one draw that a spent on the empty range. Without it the comparison on the next line
  // would be one position off.
  b.Next();
  EXPECT_EQ(a.Next(), b.Next());
  EXPECT_EQ(a.Next(0), 0);
  EXPECT_THROW(a.Next(5, 4), std::invalid_argument);
  EXPECT_THROW(a.Next(-1), std::invalid_argument);
}

TEST(RandomExtensionsTest, IntMinMaxMapsByRemainderInEitherOrder) {
  SeededRandom random(1), twin(1);
  for (int i = 0; i < 200; ++i) {
    // The bounds are swapped if needed and both are inclusive: 7 and 3 give a minimum of 3 and 5
    // possible values. A raw draw of 12 gives 12 % 5 = 2, so the result is 5.
    EXPECT_EQ(RandomExtensions::MinMax(random, 7, 3), 3 + twin.Next() % 5);
    EXPECT_EQ(RandomExtensions::MinMax(random, -2, 2), -2 + twin.Next() % 5);
  }
  // The span of 2^32 values is larger than any draw, so the remainder leaves the draw unchanged.
  // As Next() stays below INT_MAX, the result lies between INT_MIN and -2.
  const int whole = RandomExtensions::MinMax(random, INT_MIN, INT_MAX);
  EXPECT_EQ(whole, static_cast<int>(static_cast<long long>(INT_MIN) + twin.Next()));
}

TEST(RandomExtensionsTest, EqualBoundsAndSingleElementListsConsumeNoDraw) {
  SeededRandom random(3), twin(3);
  EXPECT_EQ(RandomExtensions::MinMax(random, 5, 5), 5);
  EXPECT_EQ(RandomExtensions::ListElem(random, std::vector<int>{9}), 9);
  EXPECT_EQ(RandomExtensions::ListIndex(random, 1), 0);
  // The twin has drawn nothing so far, so equal values here prove that none of the three calls
  // above touched the generator.
  EXPECT_EQ(random.Next(), twin.Next());
}

TEST(RandomExtensionsTest, ListElemIndexesByMinMaxAndFailsOnEmptyLists) {
  SeededRandom random(5), twin(5);
  const std::vector<int> list{10, 20, 30};
  for (int i = 0; i < 50; ++i) EXPECT_EQ(RandomExtensions::ListElem(random, list), list[twin.Next() % 3]);
  EXPECT_EQ(RandomExtensions::ListIndex(random, list), twin.Next() % 3);
  EXPECT_THROW(RandomExtensions::ListElem(random, std::vector<int>{}), std::out_of_range);
  // Matches the draw spent before the empty list threw.
  twin.Next();
  EXPECT_EQ(random.Next(), twin.Next()) << "the empty list still consumed its draw";
}

TEST(RandomExtensionsTest, FloatDrawsAndBoolUseOneNextDouble) {
  SeededRandom random(11), twin(11);
  for (int i = 0; i < 50; ++i) {
    // The scaling is done in double and narrowed to float at the end. Since the comparison is
    // exact, scaling in float could break it by a rounding step.
    EXPECT_EQ(RandomExtensions::MinMax(random, -1.0f, 3.0f), static_cast<float>(-1.0 + 4.0 * twin.NextDouble()));
    EXPECT_EQ(RandomExtensions::Bool(random), twin.NextDouble() >= 0.5);
  }
}

TEST(RandomExtensionsTest, RestoreContinuesTheSavedSequence) {
  SeededRandom random(13);
  random.Next();
  // Saved after one draw, so a restore that merely started again from the seed would give the
  // wrong sequence.
  const RandomState saved(RandomExtensions::Save(random));
  std::vector<int> expected;
  for (int i = 0; i < 5; ++i) expected.push_back(random.Next());
  SeededRandom restored = RandomExtensions::Restore(saved.State);
  for (int value : expected) EXPECT_EQ(restored.Next(), value);
  // Three elements do not make up a full state, and the restore rejects them instead of filling in
  // the rest.
  EXPECT_THROW(RandomExtensions::Restore({1, 2, 3}), std::invalid_argument);
}

TEST(RandomPoolUtilsTest, DrawsMapOneDrawOverTheWeightSum) {
  // Each case lists the expected element for every r the twin can draw; at() fails the test if r
  // falls outside that list.
  struct Case {
    const char* name;
    Pool pool;
    int drawBound;                      // Next(0, drawBound)
    std::vector<int> resultPerOutcome;  // the element returned for r = 0, 1, ...
  };
  // The bound is the weight sum plus one, so r can equal the sum. Entries without a positive
  // weight are skipped, and an entry wins while r is not above the running sum. For weights [1,
  // 1], r = 0 and 1 pick the first and r = 2 the second. With no winner the result is int's
  // default 0. A sum of -1 gives Next(0, 0), which still uses a draw.
  const Case cases[] = {
      {"empty pool", {}, 1, {0}},
      {"all weights zero", {{4, 0}, {5, 0}}, 1, {0}},
      {"first positive entry takes r = 0", {{10, 0}, {20, 2}}, 3, {20, 20, 20}},
      {"weights [1, 1]", {{1, 1}, {2, 1}}, 3, {1, 1, 2}},
      {"negative weight lowers the bound", {{1, -1}, {2, 3}}, 3, {2, 2, 2}},
      {"sum of -1 draws r = 0", {{1, -1}}, 1, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeededRandom random(17), twin(17);
    for (int i = 0; i < 30; ++i) {
      const int r = twin.Next(0, c.drawBound);
      EXPECT_EQ(RandomPoolUtils::DrawElementFromPool(random, c.pool), c.resultPerOutcome.at(r));
    }
    EXPECT_EQ(random.Next(), twin.Next()) << "one draw per call";
  }
}

TEST(RandomPoolUtilsTest, EqualWeightsFavourTheFirstEntryTwoToOne) {
  SeededRandom random(19);
  const Pool pool{{1, 1}, {2, 1}};
  int first = 0;
  const int draws = 30000;
  for (int i = 0; i < draws; ++i) first += RandomPoolUtils::DrawElementFromPool(random, pool) == 1;
  // Two of the three outcomes pick the first entry, hence 2/3 and not 1/2. The standard deviation
  // over 30000 draws is about 0.003, so the tolerance is wide, and the fixed seed makes the result
  // repeatable.
  EXPECT_NEAR(static_cast<double>(first) / draws, 2.0 / 3.0, 0.015);
}

TEST(RandomPoolUtilsTest, BrokenPoolsFail) {
  SeededRandom random(23);
  // The sum of -2 gives a bound of -1, and Next(0, -1) is an inverted range, which throws.
  const Pool belowMinusOne{{1, -2}};
  EXPECT_THROW(RandomPoolUtils::DrawElementFromPool(random, belowMinusOne), std::invalid_argument);
  RandomPoolElement<int> entry(4, 1);
  // The valid entry comes first and has a positive weight, yet the draw still fails: one null
  // entry spoils the whole pool.
  const std::vector<RandomPoolElement<int>*> withNull{&entry, nullptr};
  EXPECT_THROW(RandomPoolUtils::DrawElementFromPool(random, withNull), std::invalid_argument);
  const std::vector<RandomPoolElement<int>*> pointers{&entry};
  EXPECT_EQ(RandomPoolUtils::DrawElementFromPool(random, pointers), 4);
}

}  // namespace
