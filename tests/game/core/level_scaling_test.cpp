/*
 * Checks how a level number turns into difficulty factors and how those factors reach the enemies
 * of a running level. The first tests call LevelScaling directly: At interpolates between the keys
 * of a curve, and Scale turns a scaled count into a whole number. The fixture then writes a small
 * section to disk, forces it for every level and gives the CoreDef a two-key curve. Its tests warm
 * up a level, step a frame so that the enemies exist, and read the values back from the live
 * objects.
 */
#include "game/core/level_scaling.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/math/random.h"
#include "game/combat/hit_target.h"
#include "game/core/section.h"
#include "game/swarm/move_to_target.h"
#include "game/swarm/swarm_group.h"
#include "game/swarm/swarm_manager.h"
#include "game/swarm/swarm_shape.h"
#include "game/swarm/swarm_spawner.h"
#include "tests/game/core/core_loop_fixture.h"

namespace {

// Factors left out are 1, which changes nothing, so a key spells out only what it scales.
LevelScalingKey key(std::int64_t level, float count, float speed = 1, float hp = 1, float spawnRate = 1) {
  return {level, count, speed, hp, spawnRate};
}

TEST(LevelScalingTest, FollowsTheCurveAndGoesOnPastItsLastKey) {
  const std::vector<LevelScalingKey> keys = {key(1, 1), key(5, 2, 1.4f, 3, 1), key(9, 1.8f, 1.8f, 5, 2)};
  struct Case {
    std::int64_t level;
    LevelScaling expected;
  };
  // Level 13 is twice the length of the 5 to 9 segment past level 5, so count is 2 + 2 * (1.8 - 2)
  // = 1.6 and hp is 3 + 2 * 2 = 7. At level 45 the multiple is 10: count would reach 0 and is held
  // at kMinFactor, while hp at 23 and spawnRate at 11 are held at kMaxFactor.
  const Case cases[] = {
      {-3, {1, 1, 1, 1}},          // before the first key: the first key
      {1, {1, 1, 1, 1}},           //
      {3, {1.5f, 1.2f, 2, 1}},     // halfway between two keys
      {5, {2, 1.4f, 3, 1}},        // on a key
      {7, {1.9f, 1.6f, 4, 1.5f}},  // a falling factor falls in between
      {13, {1.6f, 2.2f, 7, 3}},    // past the last key the last segment's line goes on
      {45, {LevelScaling::kMinFactor, 5.4f, LevelScaling::kMaxFactor, LevelScaling::kMaxFactor}},  // within bounds
  };
  for (const Case& c : cases) {
    const LevelScaling s = LevelScaling::At(keys, c.level);
    EXPECT_NEAR(s.count, c.expected.count, 1e-4f) << "level " << c.level;
    EXPECT_NEAR(s.speed, c.expected.speed, 1e-4f) << "level " << c.level;
    EXPECT_NEAR(s.hp, c.expected.hp, 1e-4f) << "level " << c.level;
    EXPECT_NEAR(s.spawnRate, c.expected.spawnRate, 1e-4f) << "level " << c.level;
  }
  // An empty curve leaves the factors at 1.
  const LevelScaling none = LevelScaling::At({}, 40);
  EXPECT_EQ(none.count, 1.0f);
  EXPECT_EQ(none.speed, 1.0f);
  const LevelScaling single = LevelScaling::At({key(4, 1.5f)}, 90);
  EXPECT_EQ(single.count, 1.5f) << "one key holds for every level";
}

TEST(LevelScalingTest, ScaledCountsRoundAtRandomAroundTheExactValue) {
  // A fixed seed makes the random rounding below repeatable.
  engine::Random::seed(7);
  // Products without a fraction leave nothing to round, so these results are exact.
  EXPECT_EQ(LevelScaling::Scale(8, 1.0f), 8);
  EXPECT_EQ(LevelScaling::Scale(8, 1.5f), 12);
  EXPECT_EQ(LevelScaling::Scale(0, 3.3f), 0);
  int total = 0, low = 0;
  constexpr int kDraws = 4000;
  for (int i = 0; i < kDraws; ++i) {
    const int n = LevelScaling::Scale(4, 1.3f);  // 5.2
    ASSERT_TRUE(n == 5 || n == 6) << n;
    total += n;
    low += n == 5 ? 1 : 0;
  }
  // 5.2 should become 6 in about a fifth of the draws. Rounding to the nearest number would give 5
  // each time and miss this mean by 0.2.
  EXPECT_NEAR(static_cast<double>(total) / kDraws, 5.2, 0.05);
  EXPECT_GT(low, kDraws / 2);
}

// A section of one group of 10, a spawner with 10 HP that releases one formation (a mover
// at speed 2 with a group of 4) every 3 s, and a mover at speed 2 of its own.
class ScaledLevelTest : public CoreLoopTest {
 protected:
  ScaledLevelTest() {
    dir.write("shape.json", R"({"template": {"name": "Shape", "components": [
        {"type": "SwarmShape", "moveToTarget": "#m"}, {"type": "MoveToTarget", "id": "m", "moveToTargetSpeed": 2},
        {"type": "SwarmGroup", "initCount": 4, "maxRadius": 0.5}]}})");
    dir.write("sections/scaled.json", R"({"template": {"name": "Scaled", "components": [{"type": "Section"}],
      "children": [
        {"name": "Group", "position": [0, 5, 5], "components": [{"type": "SwarmGroup", "initCount": 10, "maxRadius": 0.5}]},
        {"name": "Spawner", "position": [0, 12, 5], "components": [
          {"type": "HitTarget", "id": "hit", "initHP": 10}, {"type": "MoveToTarget", "id": "mover", "moveToTargetSpeed": 2,
           "keepDistanceToTarget": 100},
          {"type": "SwarmSpawner", "moveToTarget": "#mover", "hitTarget": "#hit", "shapeToSpawnPrefab": "shape.json",
           "spawnDelay": 3, "spawnMaxCount": 1}]}]}})");
    forceLevel({"scaled"});
    // Level 0 sits on the neutral key; level 10 doubles count and spawn rate, triples hp and
    // multiplies speed by 1.5.
    def->levelScaling = {key(0, 1), key(10, 2, 1.5f, 3, 2)};
  }

  // Looks in the live section, not the template, so the tests call it after Warmup and a step.
  SwarmSpawner* spawner() { return core->CurrentSection()->getComponentInChildren<SwarmSpawner>(); }
};

TEST_F(ScaledLevelTest, EnemiesTakeTheirLevelsScalingAsTheyAreCreated) {
  core->Warmup(10);
  step();
  EXPECT_EQ(swarm->ElemCount(), 20) << "twice the group's elements";
  SwarmSpawner* s = spawner();
  EXPECT_EQ(s->hitTarget->HP(), 30);
  // The spawn rate divides the delay: 3 s / 2 = 1.5 s.
  EXPECT_FLOAT_EQ(s->spawnDelay, 1.5f);
  EXPECT_FLOAT_EQ(s->moveToTarget->moveToTargetSpeed, 3.0f);
  // One formation of 4 elements, doubled, makes 8.
  EXPECT_EQ(s->elemToSpawn, 8) << "the spawn budget counts the scaled formation";

  core->Go();
  step();
  // The 20 elements already there plus the 8 of the first formation.
  EXPECT_EQ(swarm->ElemCount(), 28) << "the spawned formation's group is scaled too";
  std::vector<SwarmShape*> shapes;
  // Spawned formations are found under the dynamic container, not under the section.
  dynamicCont->gameObject().getComponentsInChildren(shapes);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_FLOAT_EQ(shapes[0]->moveToTarget->moveToTargetSpeed, 3.0f);

  // Scaling must touch instances only; if it wrote to the shared template, later levels would
  // start from values already scaled.
  const engine::Ref<Section> authored = section("scaled");
  EXPECT_EQ(authored->getComponentInChildren<SwarmGroup>()->initCount, 10) << "the template stays as authored";
  EXPECT_FLOAT_EQ(authored->getComponentInChildren<SwarmSpawner>()->spawnDelay, 3.0f);
}

TEST_F(ScaledLevelTest, TheFirstLevelPlaysAsAuthored) {
  core->Warmup(0);
  step();
  EXPECT_EQ(swarm->ElemCount(), 10);
  SwarmSpawner* s = spawner();
  EXPECT_EQ(s->hitTarget->HP(), 10);
  EXPECT_FLOAT_EQ(s->spawnDelay, 3.0f);
  EXPECT_FLOAT_EQ(s->moveToTarget->moveToTargetSpeed, 2.0f);
}

}  // namespace
