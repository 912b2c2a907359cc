// The shipped game played headless: the scene loads cleanly and opens on a warmed-up level
// 0 that waits for Go; a scripted finger that aims at the nearest dangerous target wins
// level 1 and the progress is saved; a player who never fires loses; the special attack
// volley reaches the swarm.
#include <algorithm>
#include <optional>

#include "engine/core/game_object.h"
#include "game/combat/hit_target.h"
#include "game/combat/player.h"
#include "game/combat/special_attack.h"
#include "game/combat/special_attack_bullet.h"
#include "game/core/arena.h"
#include "game/core/score_controller.h"
#include "game/core/section.h"
#include "game/saved_data/saved_data.h"
#include "game/saved_data/saved_data_tu_type.h"
#include "game/swarm/swarm_manager.h"
#include "game/swarm/swarm_shape.h"
#include "game/swarm/swarm_spawner.h"
#include "tests/game/scenario/game_scene_fixture.h"
#include "toolkit/persistence/persitant_data_utils.h"

namespace {

using VORN::OndraToolkit::PersitantDataUtils;

bool saw(const std::vector<std::string>& events, const std::string& name) {
  return std::find(events.begin(), events.end(), name) != events.end();
}

// The fixture has already loaded the scene in its constructor, so the first check covers loading
// alone, before any frame has run.
TEST_F(GameSceneTest, OpensOnAWarmedUpLevelZeroThatWaitsForGo) {
  EXPECT_EQ(problems(), "") << "the shipped scene and content load without warnings";
  step();
  ASSERT_TRUE(inState(core->GS_WARMUP));
  EXPECT_EQ(core->CurrentLevelIdx(), 0);
  ASSERT_TRUE(core->CurrentPlayer() && core->CurrentArena() && core->CurrentSection());
  const auto& level = core->CurrentLevelPrefabs();
  ASSERT_EQ(static_cast<int>(level.size()), def->GetLevel(0).sectionCount);
  // The initial section opens the level and the final one closes it, and both count towards
  // sectionCount.
  EXPECT_EQ(level.front(), def->initialSection);
  EXPECT_EQ(level.back(), def->finalSection);
  EXPECT_GT(swarm->ElemCount(), 0);

  std::vector<SwarmShape*> shapes;
  core->CurrentSection()->getComponentsInChildren(shapes);
  ASSERT_FALSE(shapes.empty());
  // Positions are kept from before the wait and compared exactly afterwards, so even a slight
  // drift during warm-up fails.
  std::vector<glm::vec3> before;
  for (SwarmShape* shape : shapes) before.push_back(shape->transform().position());
  const glm::vec3 playerBefore = core->CurrentPlayer()->transform().position();

  stepFor(4);
  EXPECT_TRUE(inState(core->GS_WARMUP)) << "nothing starts before Go";
  for (std::size_t i = 0; i < shapes.size(); ++i)
    EXPECT_EQ(shapes[i]->transform().position(), before[i]) << "shape " << i << " moved before Go";
  EXPECT_EQ(core->CurrentPlayer()->transform().position(), playerBefore);
  // Comparing the whole list also rules out a second warm-up and any start or section event.
  EXPECT_EQ(events, std::vector<std::string>({"onWarmup"}));
  EXPECT_EQ(problems(), "");
}

TEST_F(GameSceneTest, AScriptedFingerWinsLevelOneAndTheProgressIsSaved) {
  step();
  core->Go();
  // The finger acts before the state is read on each step. A loss also ends the wait, so the next
  // two checks can tell a timeout from a lost level, and the message names the section where it
  // was lost.
  const bool ended = stepUntil(
      [&] {
        fingerStep();
        return inState(core->GS_WON) || inState(core->GS_GAME_OVER);
      },
      300);
  ASSERT_TRUE(ended) << "level 1 neither won nor lost in 5 minutes";
  ASSERT_TRUE(inState(core->GS_WON)) << "lost in section " << core->CurrentSectionIndex();
  EXPECT_TRUE(saw(events, "onGameWon"));
  // After a win the index is one past the last section: with four sections it ends at 4, not 3.
  EXPECT_EQ(core->CurrentSectionIndex(), static_cast<int>(core->CurrentLevelPrefabs().size()));
  // The level is counted from 0, so winning the first one leaves the player at 1.
  EXPECT_EQ(app->GetPlayerLevel(), 1);
  EXPECT_GT(app->GetBestScore(), 0);

  // Read back from the file rather than from the controller, which proves that the win was written
  // and not just held in memory.
  std::optional<SavedData> saved;
  ASSERT_TRUE(PersitantDataUtils::LoadData("save.json", saved));
  EXPECT_EQ(saved->inventory.GetCount(SavedDataTUType::LEVEL_IDX), 1);
  EXPECT_EQ(problems(), "");
}

TEST_F(GameSceneTest, StandingStillWithoutFiringEndsInGameOver) {
  step();
  core->Go();
  // No touch is ever sent, so the player neither turns nor fires, and the swarm has 60 seconds to
  // reach them.
  ASSERT_TRUE(stepUntil([&] { return inState(core->GS_GAME_OVER); }, 60)) << "the swarm never reached the player";
  EXPECT_TRUE(saw(events, "onGameOver"));
  EXPECT_FALSE(saw(events, "onSectionCompleted"));
  // Still the first section: the loss came before anything was cleared.
  EXPECT_EQ(core->CurrentSectionIndex(), 0);
  EXPECT_EQ(app->GetPlayerLevel(), 0) << "a lost level is replayed";
}

TEST_F(GameSceneTest, TheSpecialAttackVolleyKillsWhatItAimsAt) {
  step();
  Player* player = core->CurrentPlayer();
  SpecialAttack* special = player->specialAttack.get();
  ASSERT_TRUE(special);
  HitTarget* target = nearestDangerousTarget();
  ASSERT_TRUE(target);
  // The volley is fired from where the player faces, so the player is turned to the target first
  // and given one step before Fire().
  player->transform().lookAt(target->transform().position());
  step();
  special->Fire();
  // Looked up right after Fire() with no step between, so the bullets have to exist as soon as the
  // call returns.
  std::vector<SpecialAttackBullet*> bullets;
  scene->findObjectsOfType(bullets);
  EXPECT_FALSE(bullets.empty());
  // Gives the bullets time to fly and hit. The score starts at zero and nothing else fires here,
  // so any points come from the volley.
  stepFor(1.5);
  EXPECT_GT(scene->findObjectOfType<ScoreController>()->Score(), 0);
  EXPECT_EQ(problems(), "");
}

}  // namespace
