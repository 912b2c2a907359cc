// Swept elements are kept and handed out again by the next spawn of their template as new
// elements: whatever held a handle to the old one sees it dead; templates with parts the
// pool cannot reset are destroyed as before.
#include <vector>

#include "engine/core/reflection.h"
#include "game/swarm/swarm_elem_pool.h"
#include "tests/game/swarm/swarm_fixture.h"

namespace {

// Puts single swarm elements through spawn, death, sweep and respawn, and compares the later life
// with that of a fresh copy. killAndSweep carries an element through its death until the manager
// has let go of it, while trajectory records a path that stops in mid-fall, before the sweep.
// Reuse is recognised by address: when spawnOne returns the old pointer, the pool has handed the
// same memory out again. The path comparisons need the random generator seeded alike before both
// spawns.
class SwarmElemPoolTest : public SwarmFixture {
 protected:
  // Kills the element and runs frames until it has fallen and been swept.
  void killAndSweep(SwarmElem* elem) {
    elem->hitTarget->KillNow();
    // Waits for the manager's whole list to empty, so this element must be the only one
    // registered. From y = 0, gravity of -20 alone takes about 35 steps of 0.02 s to pass the
    // floor at -5; the cap of 500 keeps a missing sweep from hanging the test.
    for (int i = 0; i < 500 && manager->ElemCount() > 0; ++i) tick();
    tick();  // the sweep's frame ends
  }
  SwarmElemPool& pool() { return scene->subsystem<SwarmElemPool>(); }
  // Where the element is over 20 frames alive, then 20 frames falling after its death.
  std::vector<glm::vec3> trajectory(SwarmElem* elem) {
    std::vector<glm::vec3> at;
    for (int i = 0; i < 20; ++i) tick(), at.push_back(elem->transform().position());
    elem->hitTarget->KillNow();
    for (int i = 0; i < 20; ++i) tick(), at.push_back(elem->transform().position());
    return at;
  }
};

class ExtraPart : public engine::Component {};
const engine::Reflect<ExtraPart, engine::Component> reflectExtraPart{"SwarmElemPoolTestExtraPart", [](auto&) {}};

TEST_F(SwarmElemPoolTest, AReusedElementIsANewOneAndHandlesToTheOldOneReadDead) {
  SwarmElem* elem = spawnOne({0, 0, 0}, makeGroup({0, 0, 0}, 1, 0));
  // Three hit points differ from the template's one, so a value left over from this life would
  // show after the respawn.
  elem->hitTarget->ResetHP(3);
  const engine::Ref<SwarmElem> heldElem(elem);
  const engine::Ref<HitTarget> heldTarget(elem->hitTarget);
  const engine::Ref<engine::Transform> heldPose(&elem->transform());  // as a look target holds it
  killAndSweep(elem);
  ASSERT_EQ(manager->ElemCount(), 0);
  EXPECT_FALSE(heldElem) << "swept: dead to every handle, as if destroyed";
  EXPECT_FALSE(heldTarget);
  EXPECT_FALSE(heldPose);
  EXPECT_EQ(pool().KeptCount(), 1);

  std::vector<SwarmElem*> hits;
  // Subscribed after the first death, so the list holds events of the second life alone.
  manager->onHitElem.subscribe([&](SwarmElem* e) { hits.push_back(e); });
  SwarmGroup* second = makeGroup({2, 0, 0}, 1, 0);
  ASSERT_EQ(spawnOne({2, 0, 0}, second), elem) << "the same memory, reused";
  EXPECT_EQ(pool().KeptCount(), 0);
  EXPECT_FALSE(heldElem) << "old handles stay dead once the memory lives again";
  EXPECT_FALSE(heldPose);
  EXPECT_TRUE(engine::Ref<SwarmElem>(elem));
  EXPECT_TRUE(elem->gameObject().activeInHierarchy());
  EXPECT_EQ(elem->transform().parent(), &section->transform());
  EXPECT_EQ(elem->transform().position(), glm::vec3(2, 0, 0));
  EXPECT_EQ(elem->transform().localRotation(), glm::quat(1, 0, 0, 0)) << "the template's pose, not the fall's";
  EXPECT_EQ(elem->group.get(), second);
  EXPECT_LT(elem->deathTime(), 0.0f);
  EXPECT_FALSE(elem->destroy());
  EXPECT_EQ(materialOf(*elem), &aliveMat);
  EXPECT_TRUE(colliderEnabled(*elem));
  EXPECT_FALSE(elem->hitTarget->Dead());
  EXPECT_EQ(elem->hitTarget->initHP, 1) << "the template's hit points, not the last spawn's";
  EXPECT_EQ(elem->hitTarget->HP(), 1);

  // One hit kills at one hit point. A subscription left from the first life beside a new one would
  // put the element in the list twice.
  elem->hitTarget->OnHit(1);
  EXPECT_EQ(hits, std::vector<SwarmElem*>{elem}) << "the death is heard once";
  EXPECT_EQ(second->RemainingCount(), 0);
  EXPECT_EQ(materialOf(*elem), &deathMat);
}

TEST_F(SwarmElemPoolTest, AReusedElementFlashesWhenHitAsANewOneDoes) {
  def.swarmDef.elemPrefab = makeElemTemplate(true);
  SwarmElem* elem = spawnOne({0, 0, 0});
  // With three hit points a hit of 1 leaves two, so the element flashes instead of dying and
  // taking the death material.
  elem->hitTarget->ResetHP(3);
  elem->hitTarget->OnHit(1);
  ASSERT_EQ(materialOf(*elem), &flashMat) << "a fresh copy flashes";
  // No frame has run since the hit, so the element dies with its flash still showing.
  killAndSweep(elem);
  ASSERT_EQ(pool().KeptCount(), 1);

  ASSERT_EQ(spawnOne({2, 0, 0}), elem) << "the same memory, reused";
  EXPECT_EQ(materialOf(*elem), &aliveMat) << "no flash carried over from the old life";
  elem->hitTarget->ResetHP(3);
  elem->hitTarget->OnHit(1);
  EXPECT_EQ(materialOf(*elem), &flashMat) << "the reused element's flash still hears its hits";
  for (int i = 0; i < 30; ++i) tick();
  EXPECT_EQ(materialOf(*elem), &aliveMat) << "and the flash ends";
}

TEST_F(SwarmElemPoolTest, AReusedElementMovesAndFallsAsANewOne) {
  // Two runs from the same seed: one with new copies only, one with a reused element.
  engine::Random::seed(11);
  SwarmElem* fresh = spawnOne({1, 2, 3});
  fresh->SetCurrentSpeed({0, 1, 0});
  const std::vector<glm::vec3> freshPath = trajectory(fresh);
  // The recorded path ends 20 frames into the fall, still above the floor, so the rest of the fall
  // must run before the pool can keep the element.
  for (int i = 0; i < 500 && manager->ElemCount() > 0; ++i) tick();
  tick();
  ASSERT_EQ(pool().KeptCount(), 1);

  // Restarting the sequence gives the second run the same random offsets, which is what allows the
  // paths to be compared for exact equality.
  engine::Random::seed(11);
  SwarmElem* reused = spawnOne({1, 2, 3});
  ASSERT_EQ(reused, fresh);
  reused->SetCurrentSpeed({0, 1, 0});
  EXPECT_EQ(trajectory(reused), freshPath);
}

TEST_F(SwarmElemPoolTest, AnElementMadeAheadMovesAndFallsAsANewOne) {
  engine::Random::seed(11);
  SwarmElem* fresh = spawnOne({1, 2, 3});
  fresh->SetCurrentSpeed({0, 1, 0});
  const std::vector<glm::vec3> freshPath = trajectory(fresh);
  // The next draw marks how far the first run advanced the sequence; the second run must leave it
  // at the same place.
  const float freshNext = engine::Random::value();

  // The first element is still falling here and not yet swept, so the next spawn can be served
  // from the spare but not by reusing that element.
  pool().Reserve(*def.swarmDef.elemPrefab, 1);
  EXPECT_EQ(pool().SpareCount(), 1);
  engine::Random::seed(11);
  SwarmElem* spare = spawnOne({1, 2, 3});
  EXPECT_EQ(pool().SpareCount(), 0);
  EXPECT_NE(spare, fresh);
  EXPECT_TRUE(spare->gameObject().activeInHierarchy());
  EXPECT_EQ(spare->transform().parent(), &section->transform());
  spare->SetCurrentSpeed({0, 1, 0});
  EXPECT_EQ(trajectory(spare), freshPath);
  EXPECT_EQ(engine::Random::value(), freshNext) << "making it ahead drew nothing";
}

TEST_F(SwarmElemPoolTest, AnElementWithPartsThePoolCannotResetIsDestroyedBySweep) {
  engine::GameObject* holder = create("Building");
  // Under an inactive holder the copy is not active in the scene while the extra part is added.
  holder->setActive(false);
  SwarmElem* built = engine::instantiate(*def.swarmDef.elemPrefab, &holder->transform());
  built->gameObject().addComponent<ExtraPart>();
  def.swarmDef.elemPrefab = toTemplate(built);
  scene->destroyImmediate(holder);
  SwarmElem* elem = spawnOne({0, 0, 0});
  killAndSweep(elem);
  EXPECT_EQ(pool().KeptCount(), 0);
  SwarmElem* next = spawnOne({0, 0, 0});
  // The address is not compared with the old one, since freed memory may be handed out again by
  // the allocator.
  EXPECT_NE(next, nullptr);
  EXPECT_TRUE(next->gameObject().activeInHierarchy());
}

}  // namespace
