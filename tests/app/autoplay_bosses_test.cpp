// The bot plays the levels' climaxes and the new enemies through: over a few seeds, levels
// made of the dasher, shield and splitter sections and ended by both bosses in turn are
// each won or lost in bounded time (never stuck), most are won, and the bot fires the
// special attack from its HUD button along the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/content.h"
#include "game/combat/player.h"
#include "game/combat/special_attack_charge.h"
#include "game/core/core_controller.h"
#include "game/core/section.h"
#include "tests/app/bot_session.h"
#include "tests/harness/harness.h"

namespace {

class AutoplayBossesTest : public ::testing::TestWithParam<int> {};

TEST_P(AutoplayBossesTest, TheBotPlaysNewEnemiesAndBothBossesWithoutGettingStuck) {
  int won = 0, ended = 0, volleys = 0;  // before the session: its events write them
  double startedAt = 0, longest = 0;
  testing_support::TempDir dir;
  std::string error;
  std::unique_ptr<Session> session = testing_support::openBotSession(dir.path() / "data", GetParam(), "human", error);
  ASSERT_TRUE(session) << error;
  auto* core = session->scene.findObjectOfType<CoreController>(true);
  ASSERT_NE(core, nullptr);
  engine::ContentLibrary& content = session->content;
  const std::vector<engine::Ref<Section>> forced = {content.loadAs<Section>("sections/dashers.json"),
                                                    content.loadAs<Section>("sections/shield_wall.json"),
                                                    content.loadAs<Section>("sections/splitters.json")};
  core->onGameStarted.subscribe([&] {
    startedAt = session->scene.clock().time;
    if (auto* charge = core->CurrentPlayer()->getComponent<SpecialAttackCharge>())
      charge->onFired.subscribe([&] { ++volleys; });
  });
  const auto end = [&] {
    ++ended;
    longest = std::max(longest, session->scene.clock().time - startedAt);
  };
  core->onGameWon.subscribe([&] { ++won, end(); });
  core->onGameOver.subscribe(end);
  constexpr int kWins = 3;  // the hive, the serpent, the hive again
  for (int frame = 0; frame < 60 * 420 && won < kWins; ++frame) {
    if (core->debugForcedLevel.empty()) core->debugForcedLevel = forced;
    stepHeadless(*session);
  }
  EXPECT_GE(won, kWins) << ended << " games ended";
  EXPECT_LT(longest, 150.0) << "a game that long is stuck";
  EXPECT_GT(volleys, 0) << "the special attack was never fired";
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoplayBossesTest, ::testing::Values(1, 2, 3));

}  // namespace
