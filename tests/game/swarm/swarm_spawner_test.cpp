// Groups, shapes and spawners: element creation, formations released by spawners within
// their delay, limit and the manager's budget, and what outlives a killed spawner.
#include <glm/geometric.hpp>

#include "game/swarm/move_to_target.h"
#include "game/swarm/swarm_shape.h"
#include "game/swarm/swarm_spawner.h"
#include "tests/game/swarm/swarm_fixture.h"

namespace {

class SwarmSpawnerTest : public SwarmFixture {
 protected:
  // Builds a shape with one group per number under an inactive holder, turns it into a template
  // and then destroys the holder. The template has to outlive that, since the spawners in the
  // tests copy from it later.
  SwarmShape* makeShapeTemplate(std::initializer_list<int> groupCounts) {
    engine::GameObject* holder = create("Building");
    holder->setActive(false);
    engine::GameObject* object = create("Shape", &holder->transform());
    auto* shape = object->addComponent<SwarmShape>();
    shape->moveToTarget = object->addComponent<MoveToTarget>();
    for (int count : groupCounts) {
      auto* group = create("Group", &object->transform())->addComponent<SwarmGroup>();
      group->initCount = count;
      group->maxRadius = 1;
    }
    SwarmShape* result = toTemplate(shape);
    scene->destroyImmediate(holder);
    return result;
  }

  // Setup comes last because it counts the elements of the shape template, so the template has to
  // be assigned before. The spawn point is a child 2 units in front of the spawner, which keeps it
  // apart from the spawner's own position.
  SwarmSpawner* makeSpawner(SwarmShape* shape, int maxCount, float delay) {
    engine::GameObject* object = create("Spawner", &section->transform());
    object->transform().setPosition({0, 20, 30});
    auto* spawner = object->addComponent<SwarmSpawner>();
    spawner->shapeToSpawnPrefab = shape;
    spawner->moveToTarget = object->addComponent<MoveToTarget>();
    auto* hit = object->addComponent<HitTarget>();
    hit->destroyOnDeath = true;
    spawner->hitTarget = hit;
    engine::GameObject* point = create("SpawnPos", &object->transform());
    point->transform().setLocalPosition({0, 0, 2});
    spawner->spawnPos = &point->transform();
    spawner->spawnMaxCount = maxCount;
    spawner->spawnDelay = delay;
    spawner->Setup(manager);
    return spawner;
  }
};

TEST_F(SwarmSpawnerTest, GroupSpawnCreatesRegistersAndCountsItsElements) {
  def.swarmDef.initSpeed = 3;
  SwarmGroup* empty = makeGroup({0, 0, 0}, 0, 1);
  empty->Spawn(manager, &section->transform());
  EXPECT_EQ(empty->RemainingCount(), 0);
  EXPECT_EQ(manager->ElemCount(), 0);

  SwarmGroup* group = makeGroup({5, 5, 5}, 6, 2);
  // The explicit position replaces both the group's own place at (5, 5, 5) and its scatter: all
  // six elements start at (1, 2, 3).
  group->Spawn(manager, &section->transform(), glm::vec3(1, 2, 3));
  EXPECT_EQ(group->RemainingCount(), 6);
  EXPECT_EQ(group->manager.get(), manager);
  ASSERT_EQ(manager->ElemCount(), 6);
  for (SwarmElem* elem : manager->allElems) {
    EXPECT_EQ(elem->group.get(), group);
    EXPECT_EQ(elem->transform().parent(), &section->transform()) << "not under the group";
    EXPECT_LT(glm::distance(elem->transform().position(), glm::vec3(1, 2, 3)), 1e-4f);
    // The start speed may differ between elements, so just its upper bound, the initSpeed of 3 set
    // above, can be checked.
    EXPECT_LE(glm::length(elem->currentSpeed()), 3.0f);
    EXPECT_EQ(elem->hitTarget->HP(), 1) << "instances are awake";
  }
}

TEST_F(SwarmSpawnerTest, SetupCountsTheElementsOfOneSpawn) {
  SwarmSpawner* spawner = makeSpawner(makeShapeTemplate({2, 3}), -1, 1);
  EXPECT_EQ(spawner->elemToSpawn, 5);
}

TEST_F(SwarmSpawnerTest, SpawnLimitAndDelay) {
  struct Case {
    int maxCount;
    int expectedSpawns;  // over 1 s of 0.02 s frames, spawnDelay 0.11 s: one spawn per 6 frames
  };
  // The unlimited case gives 9: 0.11 s is 5.5 frames, so a spawn waits for the sixth, and with the
  // first one in frame 1 the spawns fall in frames 1, 7, 13 and so on up to 49.
  const Case cases[] = {{0, 0}, {2, 2}, {-1, 9}};
  SwarmShape* shape = makeShapeTemplate({1});
  for (const Case& c : cases) {
    // Earlier spawners leave their elements behind, so the registry is emptied to let ElemCount
    // match the spawns of this case alone.
    manager->Clear();
    SwarmSpawner* spawner = makeSpawner(shape, c.maxCount, 0.11f);
    spawner->SetStarted(true);
    tick(50);
    EXPECT_EQ(spawner->spawnedCount, c.expectedSpawns) << "spawnMaxCount " << c.maxCount;
    EXPECT_EQ(manager->ElemCount(), c.expectedSpawns);
    scene->destroyImmediate(&spawner->gameObject());
  }
}

TEST_F(SwarmSpawnerTest, SpawnsAtMostOncePerFrameWhateverItsDelayAllows) {
  struct Case {
    float delay;
    double frameTime;
  };
  // A negative delay always allows another spawn; a tiny one allows dozens per long frame.
  const Case cases[] = {{-1.0f, kStep}, {0.001f, 5 * kStep}};
  SwarmShape* shape = makeShapeTemplate({1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    manager->Clear();
    SwarmSpawner* spawner = makeSpawner(shape, -1, c.delay);
    spawner->SetStarted(true);
    for (int frame = 1; frame <= 3; ++frame) {
      step(1, c.frameTime);
      // The count must equal the frame number, which checks both that no frame spawns twice and
      // that none is skipped.
      EXPECT_EQ(spawner->spawnedCount, frame);
    }
    EXPECT_EQ(manager->ElemCount(), 3);
    scene->destroyImmediate(&spawner->gameObject());
  }
}

TEST_F(SwarmSpawnerTest, FirstSpawnComesInTheFirstFrameAndPlacesTheFormationAtTheSpawnPoint) {
  // The delay of 100 s keeps a second formation from appearing, so exactly one shape can be found
  // below.
  SwarmSpawner* spawner = makeSpawner(makeShapeTemplate({3}), -1, 100);
  tick();
  EXPECT_EQ(spawner->spawnedCount, 0) << "not started";
  spawner->SetStarted(true);
  tick();
  ASSERT_EQ(spawner->spawnedCount, 1);
  const glm::vec3 spawnPoint = spawner->spawnPos->position();
  std::vector<SwarmShape*> shapes;
  // Searches the whole section, because the released shape is not a child of the spawner.
  section->getComponentsInChildren(shapes);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_LT(glm::distance(shapes[0]->transform().position(), spawnPoint), 1e-4f);
  // The formation faces against the spawner's forward direction, hence the minus sign; a dot
  // product of 1 between unit vectors means they point the same way.
  EXPECT_NEAR(glm::dot(shapes[0]->transform().forward(), -spawner->transform().forward()), 1.0f, 1e-5f);
  EXPECT_TRUE(shapes[0]->moveToTarget->Started()) << "released formations go at once";
  ASSERT_EQ(manager->ElemCount(), 3);
  for (SwarmElem* elem : manager->allElems) {
    EXPECT_LT(glm::distance(elem->transform().position(), spawnPoint), 1e-4f) << "all start at the spawn point";
    EXPECT_EQ(elem->transform().parent(), spawner->transform().parent());
  }
}

TEST_F(SwarmSpawnerTest, ASpawnRefusedByTheBudgetIsRetriedEveryFrame) {
  def.swarmDef.maxElemCount = 100;
  makeGroup({0, 0, 0}, 95, 1)->Spawn(manager, &section->transform());
  SwarmSpawner* spawner = makeSpawner(makeShapeTemplate({5}), -1, 0);
  spawner->SetStarted(true);
  tick(3);
  EXPECT_EQ(spawner->spawnedCount, 0) << "95 + 5 is not below 100";
  // Frees a single place, leaving 94. The next frame spawns five, which brings the registry to 99
  // and blocks the spawner again.
  manager->UnRegisterElem(manager->allElems.back());
  tick();
  EXPECT_EQ(spawner->spawnedCount, 1) << "94 + 5 is";
  tick(3);
  EXPECT_EQ(spawner->spawnedCount, 1) << "99 + 5 is not";
}

TEST_F(SwarmSpawnerTest, AKilledSpawnerStopsButWhatItSpawnedStays) {
  SwarmSpawner* spawner = makeSpawner(makeShapeTemplate({2}), -1, 0);
  spawner->SetStarted(true);
  tick(3);
  EXPECT_EQ(spawner->spawnedCount, 3) << "at most one spawn per frame";
  // Watches the spawner through its destruction; the raw pointer must not be used after the tick
  // that follows the kill.
  engine::Ref<SwarmSpawner> handle(spawner);
  spawner->hitTarget->KillNow();
  tick();
  EXPECT_FALSE(handle) << "destroyed on death";
  // Taken after the frame in which the spawner dies. Three spawns of two elements were made before
  // the kill, hence the lower bound of 6.
  const int count = manager->ElemCount();
  tick(5);
  EXPECT_EQ(manager->ElemCount(), count);
  EXPECT_GE(count, 6);
  std::vector<SwarmShape*> shapes;
  section->getComponentsInChildren(shapes);
  // Each shape brought two elements, so this ties the surviving formations to the surviving
  // elements and would fail if either had gone with the spawner.
  EXPECT_EQ(static_cast<int>(shapes.size()) * 2, count);
  // A negative death time means alive: the spawner's death has not spread to its elements.
  for (SwarmElem* elem : manager->allElems) EXPECT_LT(elem->deathTime(), 0.0f);
}

}  // namespace
