// Score and coin holders: the 64-bit score with its 32-bit event, and the one-time coin
// multiplication.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/game_object.h"
#include "game/core/core_currencies_controller.h"
#include "game/core/score_controller.h"
#include "tests/harness/harness.h"

namespace {

class ScoreControllerTest : public testing_support::SceneTest {
 protected:
  // The initializer runs after the SceneTest base is constructed, so create can already be used
  // here.
  ScoreController* score = create("score")->addComponent<ScoreController>();
};

TEST_F(ScoreControllerTest, LargeIncrementsAddInFullWhileTheEventCarriesTheLow32Bits) {
  std::vector<std::int32_t> incs;
  engine::Transform* from = &score->transform();
  score->onScore.subscribe([&](std::int32_t inc, engine::Transform* obj, ScoreController::ScoreType) {
    EXPECT_EQ(obj, from);
    incs.push_back(inc);
  });
  // The low 32 bits of 2^32 + 5 are 5. The next increment, 2^31, sets only the sign bit of a
  // 32-bit integer, so listeners receive INT32_MIN while the score itself grows by the full
  // amount.
  const std::int64_t big = (std::int64_t{1} << 32) + 5;
  score->IncScore(big, from, ScoreController::ScoreType::DEFAULT_SCORE);
  score->IncScore(std::int64_t{1} << 31, from, ScoreController::ScoreType::DEFAULT_SCORE);
  EXPECT_EQ(score->Score(), big + (std::int64_t{1} << 31));
  EXPECT_EQ(incs, (std::vector<std::int32_t>{5, INT32_MIN}));
  score->Reset();
  EXPECT_EQ(score->Score(), 0);
  EXPECT_EQ(incs.size(), 2u) << "a reset raises nothing";
}

TEST(CoreCurrenciesControllerTest, MultiplyAnnouncesTheExtraCoinsOnce) {
  struct Case {
    int multiplier;
    int won;
    int announced;
    int total;
  };
  // The event carries only the extra coins: 10 won at x3 announces 30 - 10 = 20. With x1 or
  // nothing won the extra is 0, and the event is still raised once.
  const Case cases[] = {{3, 10, 20, 30}, {1, 10, 0, 10}, {3, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x" << c.multiplier << " of " << c.won);
    CoreCurrenciesController coins;
    coins.Setup(CoreCurrenciesDef{.currencyMultiplier = c.multiplier});
    std::vector<int> wins;
    int multiplied = 0;
    coins.onWinCurrencies.subscribe([&](std::int32_t count, engine::Transform*) { wins.push_back(count); });
    coins.onMultiplyCurrencies.subscribe([&] { ++multiplied; });
    if (c.won) coins.WinCurrency(c.won, nullptr);
    // Drops the announcement of the win itself, so the list holds only what multiplying raises.
    wins.clear();
    coins.MultiplyCurrencies(nullptr);
    // The second call must change nothing; multiplying again would turn 30 coins into 90.
    coins.MultiplyCurrencies(nullptr);
    EXPECT_EQ(wins, (std::vector<int>{c.announced}));
    EXPECT_EQ(coins.CurrenciesWon(), c.total);
    EXPECT_TRUE(coins.CurrenciesMultiplied());
    EXPECT_EQ(multiplied, 1);
    // Reset clears the multiplied flag along with the coins.
    coins.Reset();
    EXPECT_EQ(coins.CurrenciesWon(), 0);
    EXPECT_FALSE(coins.CurrenciesMultiplied());
  }
}

// The win bonus grows with the level and stops at the 32-bit limit, however far the level
// (the 64-bit product saturates first) and never below 0.
TEST(CoreCurrenciesControllerTest, TheWinBonusSaturatesAtEveryLevel) {
  constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
  constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
  struct Case {
    int perLevel;
    std::int64_t levelIdx;
    std::int32_t coins;
  };
  // The bonus is 20 + perLevel * levelIdx, so level 3 gives 20 + 15 = 35. Index 429496726 gives
  // 2147483650, just 3 above the 32-bit limit, while the index before it would still fit. kMax64 /
  // 5 + 1 is the first index whose product with 5 overflows 64 bits; a wrapped product would turn
  // negative there. The lowest index drives the sum far below zero, and the result is held at 0.
  const Case cases[] = {
      {5, 3, 35},
      {5, 429496726, kMax32},
      {5, kMax64, kMax32},
      {5, kMax64 / 5 + 1, kMax32},
      {5, std::numeric_limits<std::int64_t>::min(), 0},
      {std::numeric_limits<int>::max(), kMax64 - 1, kMax32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.perLevel << " per level at " << c.levelIdx);
    CoreCurrenciesController coins;
    coins.Setup(CoreCurrenciesDef{.levelWinBase = 20, .levelWinPerLevel = c.perLevel});
    EXPECT_EQ(coins.LevelWinCurrencies(c.levelIdx), c.coins);
  }
}

}  // namespace
