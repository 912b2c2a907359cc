// The swarm manager: springs towards group anchors, the kill radius, deaths, falling and the
// sweep, counts and the spawn budget.
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/math/conventions.h"
#include "tests/game/swarm/swarm_fixture.h"

namespace {

using SwarmManagerTest = SwarmFixture;

// Reads NearPlayer in the per-frame update, as the core controller does.
class NearPlayerProbe : public engine::Component {
 public:
  // Must be set before the first frame, because update uses it without a null check.
  SwarmManager* manager = nullptr;
  bool killAll = false;  // then kills every element, as a revive does
  bool seen = false;
  bool afterKill = false;
  void update() override {
    seen = manager->NearPlayer();
    if (!killAll) return;
    manager->KillAllElem();
    // Read again within the same update, so a cleared flag here comes from the kill and not from
    // the end of the frame.
    afterKill = manager->NearPlayer();
  }
};

// From x = 4 the pull is -4 * 4 * 0.02 = -0.32, and the position then moves with that new speed: 4
// - 0.32 * 0.02 = 3.9936. spawnOne leaves the element standing, so damping adds nothing in this
// step.
TEST_F(SwarmManagerTest, FirstStepPullsTowardsTheExactGroupCentreThenDrawsAnOffset) {
  SwarmGroup* group = makeGroup({0, 0, 0}, 1, 3);
  SwarmElem* elem = spawnOne({4, 0, 0}, group);
  tick();
  const float dt = static_cast<float>(kStep);
  const glm::vec3 speed = glm::vec3(-4, 0, 0) * def.swarmDef.springForce * dt;
  EXPECT_NEAR(elem->currentSpeed().x, speed.x, 1e-5f);
  EXPECT_NEAR(elem->transform().position().x, 4 + speed.x * dt, 1e-5f);
  EXPECT_LE(glm::length(elem->deltaToGroup()), 3.0f);
  EXPECT_GT(glm::length(elem->deltaToGroup()), 0.0f) << "the first offset is drawn after the first pull";
  EXPECT_LE(elem->changeDeltaDelay(), def.swarmDef.changeDeltaDelayMax);
  EXPECT_NEAR(glm::dot(elem->transform().forward(), glm::vec3(-1, 0, 0)), 1.0f, 1e-5f) << "faces along its speed";
}

TEST_F(SwarmManagerTest, HeadingFollowsTheSpeedWithoutRollUnderARotatedParent) {
  section->transform().setRotation(engine::eulerToQuat({10, 70, 5}));
  // Without spring and damping the speeds stay as set, so each heading can be checked against a
  // known direction.
  def.swarmDef.springForce = 0;
  def.swarmDef.dampForce = 0;
  // Includes the awkward directions: straight back and almost straight back, where the turn is a
  // half circle, and straight up and down, where the speed is parallel to the up axis and gives no
  // sideways reference.
  const glm::vec3 speeds[] = {{0, 0, 1}, {0, 0, -1}, {1e-4f, 0, -1},   {1, 0, 0}, {-3, 2, -1},
                              {0, 5, 0}, {0, -2, 0}, {0.3f, -4, 0.2f}, {2, 1, 3}};
  for (const glm::vec3& speed : speeds) {
    SwarmElem* elem = spawnOne({0, 0, 0});
    elem->SetCurrentSpeed(speed);
  }
  tick();
  for (SwarmElem* elem : manager->allElems) {
    const glm::quat expected = engine::lookRotation(elem->currentSpeed(), engine::kUp);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(elem->transform().rotation(), expected)), 1.0f, 1e-5f)
        << elem->currentSpeed().x << " " << elem->currentSpeed().y << " " << elem->currentSpeed().z;
  }
}

// The step works through the list in runs of elements under one parent: runs of every
// length, under rotated, scaled and no parents, and alive and dead elements mixed, all move
// in world space.
TEST_F(SwarmManagerTest, EveryElementMovesInWorldSpaceWhateverItsParentAndPlaceInTheList) {
  section->transform().setPosition({3, 1, 2});
  section->transform().setRotation(engine::eulerToQuat({10, 70, 5}));
  engine::GameObject* other = create("Other");
  other->transform().setPosition({-4, 2, 7});
  other->transform().setRotation(engine::eulerToQuat({0, -120, 30}));
  // Under a scale of 2 a world step must be halved in local space, so a step written without
  // conversion would land in the wrong place.
  other->transform().setLocalScale({2, 2, 2});
  engine::Transform* parents[] = {&section->transform(), &other->transform(), nullptr};
  def.swarmDef.springForce = 0;
  def.swarmDef.dampForce = 0;
  // Well above the fixture's maxElemCount of 100: spawning through a group does not stop at the
  // budget, which CanSpawn reports.
  constexpr int kCount = 300;
  std::vector<glm::vec3> start;
  for (int i = 0; i < kCount; ++i) {
    SwarmElem* elem = spawnOne({float(i % 17) - 8, float(i % 5), float(i % 11) - 5});
    // Integer division changes the parent at multiples of 7 and of 50, which gives uneven runs.
    // Elements 42 to 48 get parent 0, 49 alone gets parent 1, and 50 to 55 get parent 2.
    elem->transform().setParent(parents[(i / 7 + i / 50) % 3]);
    elem->SetCurrentSpeed({float(i % 3) - 1, float(i % 7) * 0.5f - 1.5f, 2 - float(i % 4)});
    if (i % 9 == 4) elem->hitTarget->KillNow();
    // Recorded after the change of parent, so the check does not depend on what setParent does to
    // the world position.
    start.push_back(elem->transform().position());
  }
  tick();
  const float dt = static_cast<float>(kStep);
  for (int i = 0; i < kCount; ++i) {
    SwarmElem* elem = manager->allElems[i];
    // Repeats the formula the speeds were set with above; the two must be changed together. It
    // relies on allElems keeping the spawn order, so that index i is the same element in both
    // loops.
    glm::vec3 speed = {float(i % 3) - 1, float(i % 7) * 0.5f - 1.5f, 2 - float(i % 4)};
    // A dead element gains -20 * 0.02 = -0.4 in its vertical speed, and the same step already
    // moves it with the changed speed.
    if (elem->deathTime() >= 0) speed.y += def.swarmDef.deathGravityForce * dt;
    ASSERT_NEAR(glm::distance(elem->currentSpeed(), speed), 0.0f, 1e-4f) << i;
    ASSERT_NEAR(glm::distance(elem->transform().position(), start[i] + speed * dt), 0.0f, 1e-4f) << i;
    // Elements 10, 94, 178 and 262 are given zero speed. Number 94 is also killed (94 % 9 = 4), so
    // gravity sets it moving and its heading is checked after all.
    if (glm::dot(speed, speed) == 0) continue;  // a standing element keeps its heading
    const glm::quat expected = engine::lookRotation(speed, engine::kUp);
    ASSERT_NEAR(std::abs(glm::dot(elem->transform().rotation(), expected)), 1.0f, 1e-4f) << i;
  }
}

// Moves an element in its fixed update, which runs after the manager's in the same step.
class LateMover : public engine::Component {
 public:
  engine::Transform* target = nullptr;
  void fixedUpdate() override {
    if (target) target->setPosition({100, 0, 0});
    // Moves the target once per assignment. Repeating the write in the next step would hide
    // whether the manager moves on from the new position.
    target = nullptr;
  }
};

// A write after the manager's step is read at the next step, not overwritten by it: also
// while the element's slot is still dirty from the step's own write.
TEST_F(SwarmManagerTest, AnElementMovedAfterTheManagersStepKeepsTheMove) {
  def.swarmDef.springForce = 0;
  def.swarmDef.dampForce = 0;
  SwarmElem* elem = spawnOne({1, 0, 0});
  elem->SetCurrentSpeed({1, 0, 0});
  auto* mover = create("Mover")->addComponent<LateMover>();
  tick();
  // Set between two frames, so the move falls into the second step, after the manager has already
  // written x = 1.04. A manager working from its own old position would reach 1.06 in the third
  // step instead of 100.02.
  mover->target = &elem->transform();
  tick();
  EXPECT_NEAR(elem->transform().position().x, 100.0f, 1e-4f) << "the write after the step";
  tick();
  const float dt = static_cast<float>(kStep);
  EXPECT_NEAR(elem->transform().position().x, 100.0f + dt, 1e-4f) << "the next step moves on from it";
}

// The step moves elements through its scene's transform store: one whose object went under
// another scene's object is left where it is, and the rest move on.
TEST_F(SwarmManagerTest, AnElementMovedUnderAnotherScenesObjectIsLeftWhereItIs) {
  def.swarmDef.springForce = 0;
  def.swarmDef.dampForce = 0;
  SwarmElem* away = spawnOne({1, 0, 0});
  SwarmElem* home = spawnOne({2, 0, 0});
  away->SetCurrentSpeed({1, 0, 0});
  home->SetCurrentSpeed({1, 0, 0});
  engine::Scene other;
  scene->makeCurrent();  // a new scene makes itself current
  away->transform().setParent(&other.createObject("Anchor")->transform());
  // Taken after the change of parent, so it is the position the element must keep whatever the
  // move between scenes did to it.
  const glm::vec3 at = away->transform().position();
  tick();
  EXPECT_EQ(away->transform().position(), at);
  EXPECT_NEAR(home->transform().position().x, 2.0f + static_cast<float>(kStep), 1e-4f);
}

TEST_F(SwarmManagerTest, ElementsHoverAroundTheirMovingGroupUnderARotatedParent) {
  section->transform().setPosition({3, 1, 2});
  section->transform().setRotation(engine::eulerToQuat({0, 90, 0}));
  SwarmGroup* group = makeGroup({0, 10, 0}, 20, 1);
  group->Spawn(manager, &section->transform());
  ASSERT_EQ(manager->ElemCount(), 20);
  for (SwarmElem* elem : manager->allElems)
    EXPECT_LE(glm::distance(elem->transform().position(), glm::vec3(0, 10, 0)), 2.0f + 1e-4f) << "scatter";
  // Stronger damping than the fixture's -1 lets the elements settle around the new anchor within
  // the 8 seconds, or 400 steps, that follow.
  def.swarmDef.dampForce = -4;
  group->transform().setPosition({10, 10, 0});
  stepFor(8, kStep);
  for (SwarmElem* elem : manager->allElems)
    EXPECT_LT(glm::distance(elem->transform().position(), glm::vec3(10, 10, 0)), 3.0f);
}

TEST_F(SwarmManagerTest, KillRadiusIsStrictAndNearPlayerLastsOnlyUntilTheEndOfTheFrame) {
  // With no spring the element stays at the exact distance under test; a small drift would decide
  // the case at the radius.
  def.swarmDef.springForce = 0;
  def.swarmDef.dampForce = 0;
  struct Case {
    float distance;
    double frameTime;
    bool expected;
  };
  // The third element is well inside the radius, but a frame of 0.001 s is shorter than the 0.02 s
  // step, so no step runs to notice it.
  const Case cases[] = {
      {2.0f, kStep, false},   // exactly at the radius
      {1.999f, kStep, true},  // just inside
      {1.0f, 0.001, false},   // no physics step this frame
  };
  for (const Case& c : cases) {
    // Clear drops the previous case's element from the list; its object stays in the scene but can
    // no longer count as near the player.
    manager->Clear();
    player->transform().setPosition({0, 0, 0});
    spawnOne({c.distance, 0, 0});
    auto* probe = create("Probe")->addComponent<NearPlayerProbe>();
    probe->manager = manager;
    // The probe reads the flag in the middle of this frame, after the physics step, while the
    // check that it is cleared reads it once the frame is over.
    step(1, c.frameTime);
    EXPECT_EQ(probe->seen, c.expected) << "distance " << c.distance << " frame " << c.frameTime;
    EXPECT_FALSE(manager->NearPlayer()) << "cleared after the per-frame updates";
    scene->destroyImmediate(&probe->gameObject());
  }
}

TEST_F(SwarmManagerTest, DeathSwapsTheMaterialCountsDownTheGroupAndRaisesOnHitElem) {
  SwarmGroup* group = makeGroup({0, 0, 0}, 3, 1);
  group->Spawn(manager, &section->transform());
  std::vector<SwarmElem*> hits;
  manager->onHitElem.subscribe([&](SwarmElem* e) { hits.push_back(e); });
  // The middle of three elements, so that an event or a material swap reaching a neighbour would
  // be noticed.
  SwarmElem* elem = manager->allElems[1];
  EXPECT_EQ(materialOf(*elem), &aliveMat);
  tick();
  // The template has one hit point, so this single hit is a death.
  elem->hitTarget->OnHit(1);
  EXPECT_EQ(hits, std::vector<SwarmElem*>{elem});
  EXPECT_FLOAT_EQ(elem->deathTime(), engine::Time::time());
  EXPECT_EQ(materialOf(*elem), &deathMat);
  EXPECT_EQ(materialOf(*manager->allElems[0]), &aliveMat) << "shared materials, swapped per renderer";
  EXPECT_FALSE(colliderEnabled(*elem));
  EXPECT_EQ(group->RemainingCount(), 2);
  EXPECT_EQ(manager->ElemCount(), 3) << "a dying element stays registered";
}

TEST_F(SwarmManagerTest, TheLastDeadElementCountsUntilItHasFallenBelowTheFloorAndIsSwept) {
  SwarmElem* elem = spawnOne({0, 0, 0});
  engine::Ref<SwarmElem> handle(elem);
  elem->hitTarget->KillNow();
  float lastY = 0;
  int frames = 0;
  for (; frames < 500 && manager->ElemCount() > 0; ++frames) {
    // The element is still counted here, so its last height must not be below the floor: crossing
    // the floor and being swept have to happen in the same frame.
    EXPECT_GE(lastY, def.swarmDef.destroyY) << "still counted only while above the floor";
    tick();
    // The raw pointer may be followed only while the handle is alive; the frame that sweeps the
    // element ends the loop before its position is read.
    if (!handle) break;
    EXPECT_LT(elem->transform().position().y, lastY) << "falls under gravity";
    lastY = elem->transform().position().y;
  }
  EXPECT_EQ(manager->ElemCount(), 0);
  // Falling 5 units under a gravity of 20 takes about 0.7 s, or 35 frames. The loose bound rules
  // out an element that vanishes at once instead of falling.
  EXPECT_GT(frames, 10);
  EXPECT_FALSE(handle) << "the sweep destroys the element's object";
}

TEST_F(SwarmManagerTest, SweepKeepsTheOrderOfTheRemainingElements) {
  std::vector<SwarmElem*> elems;
  for (int i = 0; i < 5; ++i) elems.push_back(spawnOne({float(i) * 10, 0, 0}));
  // Marks the element for the next sweep without killing it, so no fall has to be waited for.
  elems[1]->SetDestroy(true);
  elems[3]->SetDestroy(true);
  tick();
  // Filling each gap with the last element would give 0, 4, 2 instead. The extra parentheses keep
  // the commas of the list from being read as separate macro arguments.
  EXPECT_EQ(manager->allElems, (std::vector<SwarmElem*>{elems[0], elems[2], elems[4]}));
}

TEST_F(SwarmManagerTest, KillAllRaisesOnlyForAliveElementsAndClearsNearPlayer) {
  player->transform().setPosition({0, 0, 0});
  for (int i = 0; i < 4; ++i) spawnOne({float(i) * 10, 0, 0});
  // Killed before the subscription, so its own death is not counted. Killing all must then raise
  // three events; a fourth would mean the dying element was reported again.
  manager->allElems[2]->hitTarget->KillNow();
  int hits = 0;
  manager->onHitElem.subscribe([&](SwarmElem*) { ++hits; });
  auto* probe = create("Probe")->addComponent<NearPlayerProbe>();
  probe->manager = manager;
  probe->killAll = true;
  // One frame covers the whole sequence: the physics step finds the element at the player, then
  // the probe reads the flag, kills everything and reads it again.
  tick();
  EXPECT_EQ(hits, 3);
  EXPECT_TRUE(probe->seen) << "the element at the player was near it";
  EXPECT_FALSE(probe->afterKill);
  EXPECT_EQ(manager->ElemCount(), 4) << "ElemCount counts dying elements";
}

TEST_F(SwarmManagerTest, KillGroupKillsOnlyThatGroup) {
  SwarmGroup* a = makeGroup({0, 0, 0}, 2, 1);
  SwarmGroup* b = makeGroup({20, 0, 0}, 3, 1);
  a->Spawn(manager, &section->transform());
  b->Spawn(manager, &section->transform());
  b->KillAll();
  EXPECT_EQ(a->RemainingCount(), 2);
  EXPECT_EQ(b->RemainingCount(), 0);
  // Compares two truth values, so it fails both for a survivor in the killed group and for a death
  // in the other one.
  for (SwarmElem* elem : manager->allElems) EXPECT_EQ(elem->deathTime() >= 0, elem->group.get() == b);
}

TEST_F(SwarmManagerTest, ClearForgetsEveryElementButLeavesTheObjects) {
  SwarmElem* elem = spawnOne({0, 0, 0});
  manager->Clear();
  EXPECT_EQ(manager->ElemCount(), 0);
  // One frame would not be enough: the element stands on its group's centre, so the first pull is
  // zero and the offset that would set it moving is drawn after it.
  tick(3);
  EXPECT_TRUE(elem->alive());
  EXPECT_EQ(elem->transform().position(), glm::vec3(0, 0, 0)) << "no longer moved";
}

TEST_F(SwarmManagerTest, AnElementDestroyedElsewhereLeavesTheRegistry) {
  spawnOne({0, 0, 0});
  SwarmElem* doomed = spawnOne({5, 0, 0});
  scene->destroy(&doomed->gameObject());
  tick(2);
  EXPECT_EQ(manager->ElemCount(), 1);
  // Compares addresses without following the pointer, because the object may be gone by now.
  EXPECT_NE(manager->allElems[0], doomed);
}

// The manager keeps the motion state of registered elements in rows of its own: rows must
// follow their elements through sweeps and removals, and the state must go back to the
// element when it leaves.
TEST_F(SwarmManagerTest, EveryElementKeepsItsOwnStateThroughSweepsRemovalsAndClear) {
  def.swarmDef.springForce = 0;
  def.swarmDef.dampForce = 0;
  std::vector<SwarmElem*> elems;
  for (int i = 0; i < 9; ++i) elems.push_back(spawnOne({float(i) * 3, 0, 0}));
  // Leaves gaps of different shapes: 1 and 7 alone, 4 and 5 side by side. With 2 unregistered
  // directly, elements 0, 3, 6 and 8 remain, and their rows have to close up in that order.
  for (int i : {1, 4, 5, 7}) elems[i]->SetDestroy(true);
  manager->UnRegisterElem(elems[2]);
  tick();
  const std::vector<SwarmElem*> kept{elems[0], elems[3], elems[6], elems[8]};
  ASSERT_EQ(manager->allElems, kept);
  // Gives each survivor a different speed, from 1 to 4, so that two rows mixed up by the sweep
  // would show both in the speed and in the distance moved.
  for (std::size_t i = 0; i < kept.size(); ++i) kept[i]->SetCurrentSpeed({0, float(i + 1), 0});
  std::vector<glm::vec3> before;
  for (SwarmElem* elem : kept) before.push_back(elem->transform().position());
  tick();
  const float dt = static_cast<float>(kStep);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept[i]->currentSpeed(), glm::vec3(0, float(i + 1), 0)) << i;
    EXPECT_NEAR(kept[i]->transform().position().y - before[i].y, float(i + 1) * dt, 1e-6f) << i;
  }
  const float delay = kept[1]->changeDeltaDelay();
  manager->Clear();
  // kept[1] was given speed 2, and after Clear the value has to come from the element itself, as
  // no row holds it any more.
  EXPECT_EQ(kept[1]->currentSpeed(), glm::vec3(0, 2, 0)) << "the element keeps its state";
  EXPECT_EQ(kept[1]->changeDeltaDelay(), delay);
  // Written while the element is unregistered, so registering it again must carry this newer value
  // into the row and not bring back the old one.
  kept[1]->SetCurrentSpeed({1, 0, 0});
  manager->RegisterElem(kept[1]);
  EXPECT_EQ(manager->allElems[0]->currentSpeed(), glm::vec3(1, 0, 0)) << "and brings it back";
}

TEST_F(SwarmManagerTest, AnElementRegisteredTwiceKeepsItsStateUntilTheLastRegistrationEnds) {
  def.swarmDef.springForce = 0;
  def.swarmDef.dampForce = 0;
  SwarmElem* elem = spawnOne({0, 0, 0});
  // spawnOne has already registered the element, so it now stands in the list twice.
  manager->RegisterElem(elem);
  elem->SetCurrentSpeed({1, 0, 0});
  manager->UnRegisterElem(elem);
  ASSERT_EQ(manager->ElemCount(), 1);
  EXPECT_EQ(elem->currentSpeed(), glm::vec3(1, 0, 0)) << "written to both registrations";
  tick();
  const float dt = static_cast<float>(kStep);
  // One registration is left, so the element moves once in this step, by 1 * 0.02.
  EXPECT_NEAR(elem->transform().position().x, dt, 1e-6f) << "still moved";
  manager->UnRegisterElem(elem);
  tick();
  EXPECT_NEAR(elem->transform().position().x, dt, 1e-6f) << "no longer moved";
  EXPECT_EQ(elem->currentSpeed(), glm::vec3(1, 0, 0));
}

// The registry holds an element's state only while it is registered there: registered with
// another manager it leaves the first one, and once its manager is gone it holds its state
// itself, and still dies and goes away without touching the gone registry.
TEST_F(SwarmManagerTest, AnElementKeepsItsStateWhenItMovesToAnotherManagerOrItsManagerIsGone) {
  SwarmElem* elem = spawnOne({0, 0, 0});
  elem->SetCurrentSpeed({1, 2, 3});
  auto* other = create("Other swarm", &core->transform())->addComponent<SwarmManager>();
  // Registering with the second manager takes the element out of the first one's list without a
  // call to UnRegisterElem.
  other->RegisterElem(elem);
  EXPECT_EQ(manager->ElemCount(), 0);
  EXPECT_EQ(other->allElems, std::vector<SwarmElem*>{elem});
  EXPECT_EQ(elem->currentSpeed(), glm::vec3(1, 2, 3));

  // The manager goes while the element is still registered with it, so the speed must reach the
  // element before the rows disappear.
  scene->destroyImmediate(&other->gameObject());
  EXPECT_EQ(elem->currentSpeed(), glm::vec3(1, 2, 3));
  elem->SetCurrentSpeed({4, 0, 0});
  EXPECT_EQ(elem->currentSpeed(), glm::vec3(4, 0, 0));
  elem->hitTarget->KillNow();
  EXPECT_GE(elem->deathTime(), 0.0f) << "the first manager subscribed for good and still stamps the death";
  tick();
  // The element has a speed of 4 and is dead, so a manager still stepping it would have moved it
  // sideways and down.
  EXPECT_EQ(elem->transform().position(), glm::vec3(0, 0, 0)) << "nothing moves it";
  scene->destroyImmediate(&elem->gameObject());
  // spawnOne registers the new element already and this call does so again, which is why the count
  // below is 2 for a single element.
  manager->RegisterElem(spawnOne({1, 0, 0}));
  tick();
  EXPECT_EQ(manager->ElemCount(), 2) << "the first manager works on";
}

TEST_F(SwarmManagerTest, CanSpawnKeepsStrictlyBelowTheBudget) {
  struct Case {
    int registered, toSpawn;
    bool expected;
  };
  // Registered and wanted elements together must stay under 100: 94 + 5 = 99 is allowed, 95 + 5 =
  // 100 is not. With nothing more to spawn, 99 still passes and a full 100 does not.
  const Case cases[] = {{99, 0, true}, {100, 0, false}, {94, 5, true}, {95, 5, false}};
  def.swarmDef.maxElemCount = 100;
  for (const Case& c : cases) {
    // Each case needs its own count, so the elements of the previous one are dropped first.
    manager->Clear();
    makeGroup({0, 0, 0}, c.registered, 1)->Spawn(manager, &section->transform());
    EXPECT_EQ(manager->CanSpawn(c.toSpawn), c.expected) << c.registered << " + " << c.toSpawn;
  }
}

}  // namespace
