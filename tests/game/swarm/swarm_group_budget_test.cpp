// A placed group never takes the swarm beyond its element budget, however many elements
// it asks for, and a spawner's count of oversized groups never wraps.
#include "game/swarm/swarm_shape.h"
#include "game/swarm/swarm_spawner.h"
#include "tests/game/swarm/swarm_fixture.h"

namespace {

class SwarmGroupBudgetTest : public SwarmFixture {};

TEST_F(SwarmGroupBudgetTest, AnOversizedGroupSpawnsWhatIsLeftOfTheBudgetAndSaysSo) {
  makeGroup({0, 0, 0}, 30, 1)->Spawn(manager, &section->transform());
  SwarmGroup* huge = makeGroup({5, 0, 0}, 1000000000, 1);
  huge->Spawn(manager, &section->transform());
  EXPECT_EQ(manager->ElemCount(), 100);
  EXPECT_EQ(huge->RemainingCount(), 70) << "the group counts what it made";
  EXPECT_TRUE(logs.contains(engine::LogLevel::Warning,
                            "SwarmGroup asks for 1000000000 elements; 70 spawned within maxElemCount 100"));
  SwarmGroup* late = makeGroup({9, 0, 0}, 5, 1);
  late->Spawn(manager, &section->transform());
  EXPECT_EQ(manager->ElemCount(), 100);
  EXPECT_EQ(late->RemainingCount(), 0);
}

TEST_F(SwarmGroupBudgetTest, ASpawnerOfOversizedGroupsWaitsInsteadOfWrapping) {
  engine::GameObject* holder = create("Building");
  holder->setActive(false);
  engine::GameObject* shapeObject = create("Shape", &holder->transform());
  auto* shape = shapeObject->addComponent<SwarmShape>();
  for (int i = 0; i < 3; ++i) makeGroup({0, 0, 0}, 2000000000, 1, &shapeObject->transform());
  SwarmShape* shapeTemplate = toTemplate(shape);
  scene->destroyImmediate(holder);
  auto* spawner = create("Spawner", &section->transform())->addComponent<SwarmSpawner>();
  spawner->shapeToSpawnPrefab = shapeTemplate;
  spawner->spawnMaxCount = -1;
  spawner->Setup(manager);
  EXPECT_GT(spawner->elemToSpawn, 100);
  spawner->SetStarted(true);
  tick(3);
  EXPECT_EQ(manager->ElemCount(), 0);
}

}  // namespace
