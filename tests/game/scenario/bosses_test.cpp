// The bosses of the shipped final section: two that take turns by level, growing with it;
// the armour that keeps the core shut, the opening, and the death that takes the body with
// it in a slow-motion beat before the level is won.
#include <vector>

#include "engine/core/time.h"
#include "game/boss/boss.h"
#include "game/boss/boss_segments.h"
#include "game/combat/hit_target.h"
#include "game/core/section.h"
#include "game/swarm/swarm_elem.h"
#include "game/swarm/swarm_group.h"
#include "game/swarm/swarm_manager.h"
#include "game/swarm/swarm_spawner.h"
#include "game/ui/ui_boss_bar.h"
#include "tests/game/scenario/game_scene_fixture.h"

namespace {

class BossTest : public GameSceneTest {
 protected:
  // A level made of the final section alone, warmed up for this level index and started.
  Boss* PlayBossLevel(std::int64_t levelIdx) {
    step();  // the scene's own start-up warm-up first
    if (def->finalSection) final_ = def->finalSection;
    def->initialSection = {};
    def->finalSection = {};
    def->levelScaling.clear();  // the boss's own growth, without the level's difficulty curve
    core->debugForcedLevel = {final_};
    core->Warmup(levelIdx);
    core->Go();
    step();
    return Boss::Current(scene.get());
  }
  void KillGroups(const std::vector<engine::Ref<SwarmGroup>>& groups) {
    for (SwarmElem* elem : std::vector<SwarmElem*>(swarm->allElems))
      for (const auto& group : groups)
        if (elem->group.get() == group.get() && elem->deathTime() < 0) elem->hitTarget->KillNow();
  }
  engine::Ref<Section> final_;

  static bool Open(const HitTarget& core) {
    for (const auto& collider : core.colliders)
      if (!collider->enabled()) return false;
    return core.dangerous;
  }
};

TEST_F(BossTest, TheTwoBossesTakeTurnsAndGrowWithTheLevel) {
  struct Case {
    std::int64_t levelIdx;
    const char* nameKey;
    int coreHP;
    int segments;  // 0: no body
  };
  const Case cases[] = {
      {0, "BOSS_HIVE", 30, 0}, {1, "BOSS_SERPENT", 26, 8}, {10, "BOSS_HIVE", 60, 0}, {7, "BOSS_SERPENT", 41, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelIdx);
    Boss* boss = PlayBossLevel(c.levelIdx);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->nameKey, c.nameKey);
    EXPECT_EQ(boss->core->HP(), c.coreHP);
    EXPECT_EQ(boss->segments ? static_cast<int>(boss->segments->groups.size()) : 0, c.segments);
    EXPECT_FLOAT_EQ(boss->Health(), 1.0f);
    // Only the chosen boss is in play: one boss spawner holds the section open.
    int bossSpawners = 0;
    for (const auto& spawner : core->CurrentSection()->allSpawner)
      if (spawner && spawner->hitTarget.get() == boss->core.get()) ++bossSpawners;
    EXPECT_EQ(bossSpawners, 1);
  }
  EXPECT_EQ(problems(), "");
}

TEST_F(BossTest, TheHiveOpensOnlyOnceItsArmourIsBrokenAndDiesInSlowMotion) {
  Boss* boss = PlayBossLevel(0);
  ASSERT_NE(boss, nullptr);
  HitTarget& heart = *boss->core;
  SwarmSpawner& spawner = *boss->spawner;
  const float delay = spawner.spawnDelay;
  ASSERT_GE(boss->armour.size(), 2u);
  EXPECT_FALSE(Open(heart)) << "shut behind its armour: no shot or volley reaches it";

  for (std::size_t i = 0; i + 1 < boss->armour.size(); ++i) boss->armour[i]->KillNow();
  step();
  EXPECT_EQ(boss->CurrentPhase(), Boss::Phase::Armoured) << "one plate left";
  EXPECT_FALSE(Open(heart));
  EXPECT_LT(boss->Health(), 1.0f);

  boss->armour.back()->KillNow();
  step();
  EXPECT_EQ(boss->CurrentPhase(), Boss::Phase::Exposed);
  EXPECT_TRUE(Open(heart));
  EXPECT_FLOAT_EQ(spawner.spawnDelay, delay * boss->exposedSpawnDelayScale) << "escorts come faster";
  heart.OnHit(heart.HP() / 2);
  EXPECT_NEAR(boss->Health(), static_cast<float>(heart.HP()) / static_cast<float>(heart.initHP + 8 * 5), 1e-4f);

  step();
  auto* bar = scene->findObjectOfType<UIBossBar>(true);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->bar->activeSelf()) << "the health bar shows during the fight";
  EXPECT_FLOAT_EQ(bar->fill->fillAmount, boss->Health());
  EXPECT_EQ(bar->label->key, "BOSS_HIVE");

  heart.KillNow();
  step();
  EXPECT_FALSE(bar->bar->activeSelf()) << "and goes with the boss";
  EXPECT_EQ(boss->CurrentPhase(), Boss::Phase::Dead);
  EXPECT_FLOAT_EQ(boss->Health(), 0.0f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), boss->deathTimeScale);
  stepFor(boss->deathSlowDuration + 0.2);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "the beat ends on real time";

  const bool won = stepUntil(
      [&] {
        for (SwarmElem* elem : swarm->allElems)
          if (elem->deathTime() < 0) elem->hitTarget->KillNow();
        return inState(core->GS_WON);
      },
      20);
  EXPECT_TRUE(won);
  EXPECT_EQ(problems(), "");
}

TEST_F(BossTest, TheSerpentsSegmentsAreItsArmourAndItsDeathTakesTheBodyWithIt) {
  Boss* boss = PlayBossLevel(1);
  ASSERT_NE(boss, nullptr);
  ASSERT_TRUE(boss->segments);
  std::vector<engine::Ref<SwarmGroup>>& groups = boss->segments->groups;
  ASSERT_EQ(groups.size(), 8u);
  for (const auto& group : groups) EXPECT_EQ(group->RemainingCount(), group->initCount) << "spawned with the section";
  HitTarget& head = *boss->core;
  EXPECT_FALSE(Open(head));

  KillGroups({groups.begin(), groups.end() - 1});
  step();
  EXPECT_EQ(boss->CurrentPhase(), Boss::Phase::Armoured) << "the tail segment still lives";
  KillGroups({groups.back()});
  step();
  EXPECT_EQ(boss->CurrentPhase(), Boss::Phase::Exposed);
  EXPECT_TRUE(Open(head));

  // Another serpent, killed before its body is gone: the body dies with the head.
  boss = PlayBossLevel(3);
  ASSERT_NE(boss, nullptr);
  boss->core->KillNow();
  for (const auto& group : boss->segments->groups) EXPECT_EQ(group->RemainingCount(), 0);
  EXPECT_EQ(boss->CurrentPhase(), Boss::Phase::Dead);
  EXPECT_EQ(problems(), "");
}

}  // namespace
