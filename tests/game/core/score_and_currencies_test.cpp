// Score and coin holders: the 64-bit score with its 32-bit event, and the one-time coin
// multiplication.
#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "game/core/core_currencies_controller.h"
#include "game/core/score_controller.h"
#include "tests/harness/harness.h"

namespace {

class ScoreControllerTest : public testing_support::SceneTest {
 protected:
  ScoreController* score = create("score")->addComponent<ScoreController>();
};

// The running score and the event argument have different widths. The total must not lose the
// upper bits, while listeners get the increment cut down to a signed 32-bit value.
TEST_F(ScoreControllerTest, LargeIncrementsAddInFullWhileTheEventCarriesTheLow32Bits) {
  std::vector<std::int32_t> incs;
  engine::Transform* from = &score->transform();
  score->onScore.subscribe([&](std::int32_t inc, engine::Transform* obj, ScoreController::ScoreType) {
    EXPECT_EQ(obj, from);
    incs.push_back(inc);
  });
  // 2^32 + 5 has 5 in its low 32 bits. The next increment, 2^31, sets just the sign bit of a
  // 32-bit value and so arrives as INT32_MIN, although the score itself rises to 6442450949.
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
  // The announced number is the surplus, won * (multiplier - 1): 10 coins at x3 announce 20 and
  // total 30. When the surplus is 0 the event is still raised, with a count of 0.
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
    // Drops the entry made by WinCurrency, so that wins holds nothing but what the multiplication
    // announces.
    wins.clear();
    coins.MultiplyCurrencies(nullptr);
    // The repeated call must change nothing: multiplying again would make 90 out of 30 and raise
    // both events a second time.
    coins.MultiplyCurrencies(nullptr);
    EXPECT_EQ(wins, (std::vector<int>{c.announced}));
    EXPECT_EQ(coins.CurrenciesWon(), c.total);
    EXPECT_TRUE(coins.CurrenciesMultiplied());
    EXPECT_EQ(multiplied, 1);
    // Reset clears the multiplied flag along with the coins, so a new run can multiply again.
    coins.Reset();
    EXPECT_EQ(coins.CurrenciesWon(), 0);
    EXPECT_FALSE(coins.CurrenciesMultiplied());
  }
}

}  // namespace
