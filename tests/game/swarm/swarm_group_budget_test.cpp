// A group never makes more elements than the swarm may hold, however many it asks for,
// and a spawner's count of oversized groups never wraps.
#include "game/swarm/swarm_shape.h"
#include "game/swarm/swarm_spawner.h"
#include "tests/game/swarm/swarm_fixture.h"

namespace {

class SwarmGroupBudgetTest : public SwarmFixture {};

TEST_F(SwarmGroupBudgetTest, AGroupNeverMakesMoreElementsThanTheSwarmMayHold) {
  // Thirty elements fit the limit, so this group spawns in full and shows that the cut applies to
  // the oversized group alone: 30 + 100 gives the 130 checked below.
  makeGroup({0, 0, 0}, 30, 1)->Spawn(manager, &section->transform());
  SwarmGroup* huge = makeGroup({5, 0, 0}, 1000000000, 1);
  huge->Spawn(manager, &section->transform());
  EXPECT_EQ(huge->RemainingCount(), 100) << "the group counts what it made";
  EXPECT_EQ(manager->ElemCount(), 130) << "groups within the budget spawn as authored";
  EXPECT_TRUE(logs.contains(engine::LogLevel::Warning,
                            "SwarmGroup asks for 1000000000 elements; 100 spawned, the most maxElemCount allows"));
  // Asking for exactly the limit is not cut and not warned about, so the log count stays at one.
  // The limit is applied per group here: 130 elements are already registered and this group still
  // makes its 100.
  SwarmGroup* exact = makeGroup({9, 0, 0}, 100, 1);
  exact->Spawn(manager, &section->transform());
  EXPECT_EQ(exact->RemainingCount(), 100);
  EXPECT_EQ(logs.countContaining("SwarmGroup asks for"), 1);
}

TEST_F(SwarmGroupBudgetTest, ASpawnerOfOversizedGroupsWaitsInsteadOfWrapping) {
  engine::GameObject* holder = create("Building");
  holder->setActive(false);
  engine::GameObject* shapeObject = create("Shape", &holder->transform());
  auto* shape = shapeObject->addComponent<SwarmShape>();
  // The three groups ask for 6,000,000,000 elements together, more than the 2,147,483,647 a 32-bit
  // int can hold. A plain 32-bit sum would already stand at -294,967,296 after the second group.
  for (int i = 0; i < 3; ++i) makeGroup({0, 0, 0}, 2000000000, 1, &shapeObject->transform());
  SwarmShape* shapeTemplate = toTemplate(shape);
  scene->destroyImmediate(holder);
  auto* spawner = create("Spawner", &section->transform())->addComponent<SwarmSpawner>();
  spawner->shapeToSpawnPrefab = shapeTemplate;
  // With no limit on the number of spawns, the element budget is the one thing left to hold this
  // spawner back.
  spawner->spawnMaxCount = -1;
  spawner->Setup(manager);
  // Had the count wrapped to a negative number, it would look like a spawn that fits the budget.
  EXPECT_GT(spawner->elemToSpawn, 100);
  spawner->SetStarted(true);
  tick(3);
  EXPECT_EQ(manager->ElemCount(), 0);
}

}  // namespace
