// The query world: membership of colliders, the synchronisation rule, result buffers,
// layer masks, and the broad phase checked against a brute-force scan.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <functional>
#include <glm/geometric.hpp>
#include <set>
#include <vector>

#include "engine/math/conventions.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/narrow_phase.h"
#include "engine/physics/physics.h"
#include "tests/harness/harness.h"

namespace {

using engine::Physics;
using glm::vec3;

// Drives the static Physics queries with automatic sync off, so a test decides when a moved
// transform reaches them, by syncTransforms() or step(). A test of the automatic rule turns the
// flag on in its own body.
class PhysicsWorldTest : public testing_support::SceneTest {
 protected:
  PhysicsWorldTest() { Physics::autoSyncTransforms = false; }
  // The flag is static and outlives the fixture, so it is left on for whichever test runs next in
  // the process.
  ~PhysicsWorldTest() override { Physics::autoSyncTransforms = true; }

  // Position is in world space, even under a parent, and is set before the collider is added, so
  // the collider joins with its object already in place. The tests count on the default radius of
  // 0.5 and layer 0.
  engine::SphereCollider* sphereAt(vec3 position, engine::Transform* parent = nullptr) {
    auto* go = create("sphere", parent);
    go->transform().setPosition(position);
    return go->addComponent<engine::SphereCollider>();
  }
  // Fills `found` from the front and returns how many entries it wrote; entries past that count
  // are left from earlier queries. With the default radius, a sphere collider of radius 0.5 is
  // found up to 0.6 from its centre.
  int overlaps(vec3 center, float radius = 0.1f, std::uint32_t mask = Physics::kAllLayers) {
    return Physics::overlapSphere(center, radius, found, 64, mask);
  }
  // The swept sphere has radius 0.25, so it also hits colliders slightly off the line. Results
  // land in `hits`, which the next cast overwrites.
  int casts(vec3 origin, vec3 direction, std::uint32_t mask = Physics::kAllLayers) {
    return Physics::sphereCast(origin, 0.25f, direction, engine::kInfinity, hits, 64, mask);
  }

  // The 64 here is repeated as the capacity in overlaps() and casts(); shrinking an array without
  // changing those calls would let a query write past its end.
  engine::Collider* found[64];
  engine::RaycastHit hits[64];
};

// Switching a collider must not wait for a sync, unlike moving it. The first step() makes sure the
// world has already synced the collider before it is switched off.
TEST_F(PhysicsWorldTest, SwitchedOffCollidersAreNeverFoundAndComeBackWhenSwitchedOn) {
  auto* parent = create("parent");
  auto* target = sphereAt({0, 0, 5}, &parent->transform());
  step();
  struct Case {
    const char* name;
    std::function<void(bool)> set;
  };
  // Three levels can switch a collider off: its own flag, its object and an ancestor. Each case
  // restores what it changed, so the next starts from a collider that is found.
  const Case cases[] = {
      {"collider enabled", [&](bool on) { target->setEnabled(on); }},
      {"object active", [&](bool on) { target->gameObject().setActive(on); }},
      {"parent active", [&](bool on) { parent->setActive(on); }},
  };
  for (const Case& c : cases) {
    c.set(false);
    EXPECT_EQ(overlaps({0, 0, 5}), 0) << c.name << ": gone at once, without a sync";
    EXPECT_EQ(casts({0, 0, 0}, {0, 0, 1}), 0) << c.name;
    // A sync walks the colliders again, and must not bring back one that is switched off.
    step();
    EXPECT_EQ(overlaps({0, 0, 5}), 0) << c.name << ": and after the next sync";
    c.set(true);
    // No sync runs between switching on and this query, so the collider has to rejoin the world by
    // itself.
    EXPECT_EQ(overlaps({0, 0, 5}), 1) << c.name << ": back at once";
    ASSERT_EQ(casts({0, 0, 0}, {0, 0, 1}), 1) << c.name;
    EXPECT_EQ(hits[0].collider, target);
  }
  // `target` dangles from here on, so only the place where it stood is queried.
  scene->destroyImmediate(&target->gameObject());
  EXPECT_EQ(overlaps({0, 0, 5}), 0) << "destroyed";
}

// Moves its object in each physics step and counts what a query finds there at once.
class Mover : public engine::Component {
 public:
  vec3 to{0.0f};
  // -1 means fixedUpdate() has not run, which keeps that apart from 0, a query that ran and found
  // nothing.
  int seenInStep = -1;
  // Moves first and queries straight after, within the same fixedUpdate(), so the count tells
  // whether the move was already visible. `to` has to be set before the step that runs this.
  void fixedUpdate() override {
    transform().setPosition(to);
    engine::Collider* found[4];
    seenInStep = Physics::overlapSphere(to, 0.1f, found, 4);
  }
};

TEST_F(PhysicsWorldTest, WithoutAutomaticSyncTransformChangesReachQueriesOnlyAtASync) {
  auto* sphere = sphereAt({5, 0, 0});
  step(1, 0.02);
  // Moved by 45 units, far more than the reach of 0.6, so the old and new places cannot both find
  // the sphere.
  sphere->transform().setPosition({50, 0, 0});
  EXPECT_EQ(overlaps({5, 0, 0}), 1) << "queries see the pose of the last sync";
  EXPECT_EQ(overlaps({50, 0, 0}), 0);
  Physics::syncTransforms();
  EXPECT_EQ(overlaps({5, 0, 0}), 0);
  EXPECT_EQ(overlaps({50, 0, 0}), 1);

  // The mover shares the sphere's object, so the sphere itself is what its query looks for at the
  // new place.
  auto* mover = sphere->gameObject().addComponent<Mover>();
  mover->to = {-7, 0, 0};
  step(1, 0.02);  // starts the mover, then one physics step
  // Exactly 0 proves two things: the mover ran, and its own move was not yet visible to it.
  EXPECT_EQ(mover->seenInStep, 0) << "a move inside the step is synced after the step's fixedUpdates";
  EXPECT_EQ(overlaps({-7, 0, 0}), 1) << "the step synced it";
}

// The sync keeps the shapes of spheres nothing changed for: every way a sphere can change
// must still reach the world, each after syncs that kept it.
TEST_F(PhysicsWorldTest, ASyncStillSeesEveryKindOfChangeAfterSyncsThatChangedNothing) {
  // Two levels of parents let the cases change an ancestor that is not the direct parent, where
  // nothing on the sphere's own transform is written.
  engine::GameObject* parent = create("parent");
  engine::GameObject* middle = create("middle", &parent->transform());
  auto* sphere = sphereAt({5, 0, 0}, &middle->transform());
  struct Case {
    const char* name;
    std::function<void()> change;
    vec3 foundAt;
    std::uint32_t mask = Physics::kAllLayers;
  };
  // The cases build on each other, so their order matters. With the parent at y = 20 and the
  // middle scaled by 2, local x = 1 gives world x = 2, and a centre of 1 adds 2 more, giving 4.
  // Radius 3 becomes 6 and reaches the probe 5 units up; the earlier world radius of 1 would not.
  // The last case keeps the local pose without the parents: 1 + 1 = 2 at y = 0.
  const Case cases[] = {
      {"a grandparent moved",
       [&] {
         parent->transform().setPosition({0, 10, 0});
       },
       {5, 10, 0}},
      {"a grandparent moved twice between syncs",
       [&] {
         // The second write comes while the first is still waiting for a sync; the sync must
         // deliver the last one.
         parent->transform().setPosition({0, 15, 0});
         parent->transform().setPosition({0, 20, 0});
       },
       {5, 20, 0}},
      {"the parent scaled", [&] { middle->transform().setLocalScale(vec3(2.0f)); }, {10, 20, 0}},
      {"its own pose",
       [&] {
         sphere->transform().setLocalPosition({1, 0, 0});
       },
       {2, 20, 0}},
      {"its centre",
       [&] {
         sphere->setCenter({1, 0, 0});
       },
       {4, 20, 0}},
      {"its radius", [&] { sphere->setRadius(3.0f); }, {4, 25, 0}},
      {"its layer", [&] { sphere->setLayer(3); }, {4, 20, 0}, 1u << 3},
      {"a new parent", [&] { sphere->transform().setParent(nullptr, false); }, {2, 0, 0}, 1u << 3},
  };
  Physics::syncTransforms();
  for (const Case& c : cases) {
    Physics::syncTransforms();  // nothing changed: the shape is kept
    c.change();
    Physics::syncTransforms();
    EXPECT_EQ(overlaps(c.foundAt, 0.1f, c.mask), 1) << c.name;
  }
  // The sphere is still at this spot, as the last case showed, so the mask alone makes the count
  // 0.
  EXPECT_EQ(overlaps({2, 0, 0}, 0.1f, 1u << 0), 0) << "the old layer no longer matches";
}

// A sphere on a root object is synced from its store slot alone: its own scale, centre and
// rotation must reach the world as surely as its position.
TEST_F(PhysicsWorldTest, ASphereOnARootObjectFollowsItsOwnScaleCentreAndRotation) {
  auto* sphere = sphereAt({5, 0, 0});
  engine::Transform& t = sphere->transform();
  struct Case {
    const char* name;
    std::function<void()> change;
    vec3 foundAt;  // found now (radius 0.1), and not before the change
  };
  // Each case starts from the state the previous one left. After scaling, the radius is 2 and a
  // probe reaches 2.1. The centre moves to (6, 0, 2), 2.05 from its probe, which was about 2.28
  // from the old centre. Turning puts the centre at (5, 0, 1), again 2.05 from the probe at z =
  // -1.05.
  const Case cases[] = {
      {"moved",
       [&] {
         t.setPosition({5, 0, 2});
       },
       {5, 0, 2}},
      {"scaled",
       [&] {
         t.setLocalScale({1, 4, 1});
       },
       {5, 0, 3.9f}},  // radius 0.5 * 4
      {"its centre off the origin",
       [&] {
         sphere->setCenter({1, 0, 0});
       },
       {6, 0, 4.05f}},
      {"turned",
       [&] {
         t.setRotation(engine::eulerToQuat({0, 90, 0}));
       },
       {5, 0, -1.05f}},  // +x turns to -z
  };
  Physics::syncTransforms();
  for (const Case& c : cases) {
    Physics::syncTransforms();
    // Without this check a probe that already touched the old shape would pass even if the change
    // were lost.
    EXPECT_EQ(overlaps(c.foundAt), 0) << c.name << ": not before";
    c.change();
    Physics::syncTransforms();
    EXPECT_EQ(overlaps(c.foundAt), 1) << c.name;
  }
  // The centre is at z = 1, so the probe is 1.5 away: within 2.1 at scale 4, outside 0.6 once the
  // scale is back to 1.
  EXPECT_EQ(overlaps({5, 0, 2.5f}), 1);
  t.setLocalScale(vec3(1.0f));
  Physics::syncTransforms();
  EXPECT_EQ(overlaps({5, 0, 2.5f}), 0) << "scaled back";
}

// A root sphere moved on the fast path and then given a parent is placed under it from then
// on, not from its local pose; taken off the parent, it is a root again.
TEST_F(PhysicsWorldTest, ARootSphereGivenAParentFollowsTheParent) {
  auto* sphere = sphereAt({5, 0, 0});
  engine::GameObject* anchor = create("anchor");
  anchor->transform().setPosition({0, 10, 0});
  anchor->transform().setLocalScale(vec3(2.0f));
  Physics::syncTransforms();
  // Moves the sphere once as a root, so that the later change of parent meets a sphere already
  // synced that way.
  sphere->transform().setPosition({6, 0, 0});
  Physics::syncTransforms();
  ASSERT_EQ(overlaps({6, 0, 0}), 1);

  // Passing false keeps the local position (6, 0, 0), which under the anchor's scale of 2 becomes
  // (12, 10, 0) with radius 1. The probe at y = 10.95 needs that radius: an unscaled 0.5 would
  // reach only 0.6.
  sphere->transform().setParent(&anchor->transform(), false);
  Physics::syncTransforms();
  EXPECT_EQ(overlaps({6, 0, 0}), 0) << "not at its local pose";
  EXPECT_EQ(overlaps({12, 10.95f, 0}), 1) << "centre and radius under the scaled parent";
  anchor->transform().setPosition({0, 20, 0});
  Physics::syncTransforms();
  EXPECT_EQ(overlaps({12, 20, 0}), 1) << "the parent moved";
  // The local position is kept again, and the scale of 2 goes with the parent. The two probes
  // below enclose the radius: 0.45 is within the reach of 0.6 and 0.7 is not.
  sphere->transform().setParent(nullptr, false);
  Physics::syncTransforms();
  sphere->transform().setPosition({3, 0, 0});
  Physics::syncTransforms();
  EXPECT_EQ(overlaps({3, 0, 0.45f}), 1) << "a root again, radius 0.5";
  EXPECT_EQ(overlaps({3, 0, 0.7f}), 0);
}

// Colliders sharing an object all follow it, whichever of them leaves or comes back; a box
// whose size is set is rebuilt at the next sync without its object moving.
TEST_F(PhysicsWorldTest, CollidersSharingAnObjectAllFollowItAndFieldsSetAloneReachTheSync) {
  // The three colliders are spaced 3 units apart through their centres, so a small probe can tell
  // which of them followed the object.
  auto* first = sphereAt({0, 0, 0});
  engine::GameObject& object = first->gameObject();
  auto* second = object.addComponent<engine::SphereCollider>();
  second->setCenter({0, 3, 0});
  auto* box = object.addComponent<engine::BoxCollider>();
  box->setCenter({0, -3, 0});
  Physics::syncTransforms();
  // Returns a set because the order of results is not part of the contract. It copies the pointers
  // out of `found`, so a later query cannot change an earlier result.
  const auto foundNear = [&](vec3 at) {
    std::set<engine::Collider*> out;
    const int n = overlaps(at, 0.1f);
    out.insert(found, found + n);
    return out;
  };
  object.transform().setPosition({10, 0, 0});
  Physics::syncTransforms();
  EXPECT_EQ(foundNear({10, 0, 0}), std::set<engine::Collider*>{first});
  EXPECT_EQ(foundNear({10, 3, 0}), std::set<engine::Collider*>{second});
  EXPECT_EQ(foundNear({10, -3, 0}), std::set<engine::Collider*>{box});

  // Switched off before the object moves, so the sync has to reach the second collider with the
  // first one gone.
  first->setEnabled(false);
  object.transform().setPosition({20, 0, 0});
  Physics::syncTransforms();
  EXPECT_TRUE(foundNear({20, 0, 0}).empty());
  EXPECT_EQ(foundNear({20, 3, 0}), std::set<engine::Collider*>{second}) << "left on the object's chain";
  // The collider was off while its object moved to x = 20; it must follow again from the next
  // move.
  first->setEnabled(true);
  object.transform().setPosition({30, 0, 0});
  Physics::syncTransforms();
  EXPECT_EQ(foundNear({30, 0, 0}), std::set<engine::Collider*>{first});
  EXPECT_EQ(foundNear({30, 3, 0}), std::set<engine::Collider*>{second});

  // Half of 9 around the centre at y = -3 reaches down to y = -7.5, which takes in the probe at
  // -7.
  box->setSize({1, 9, 1});
  EXPECT_TRUE(foundNear({30, -7, 0}).empty()) << "not before the sync";
  Physics::syncTransforms();
  EXPECT_EQ(foundNear({30, -7, 0}), std::set<engine::Collider*>{box});
}

// A collider's object moved under another scene's object stays in its world, which follows
// the transform in the other scene's store; a collider made afterwards in the freed slot is
// its own.
TEST_F(PhysicsWorldTest, AColliderWhoseObjectMovedUnderAnotherScenesObjectIsStillFollowed) {
  engine::Scene other;
  engine::Transform& anchor = other.createObject("anchor")->transform();
  scene->makeCurrent();  // a new scene makes itself current
  auto* sphere = sphereAt({5, 0, 0});
  Physics::syncTransforms();
  sphere->transform().setParent(&anchor);
  // Created only after the sphere's transform has moved to the other scene, so that it can take
  // the slot left behind. The checks below move one object at a time to show that the two are not
  // confused.
  auto* newcomer = sphereAt({-5, 0, 0});
  Physics::syncTransforms();
  EXPECT_EQ(overlaps({5, 0, 0}), 1);
  // Only the anchor is written; the sphere's world position follows from a parent in a different
  // scene.
  anchor.setPosition({0, 10, 0});
  Physics::syncTransforms();
  EXPECT_EQ(overlaps({5, 10, 0}), 1) << "the new store's change";
  EXPECT_EQ(overlaps({5, 0, 0}), 0);
  newcomer->transform().setPosition({-5, 3, 0});
  Physics::syncTransforms();
  EXPECT_EQ(overlaps({-5, 3, 0}), 1);
  EXPECT_EQ(overlaps({5, 10, 0}), 1);
  sphere->gameObject().setActive(false);
}

// A sync moves spheres that leave their cell after it has placed the others; one that
// also changed size, or went outside the grid, in the same sync must end where it is.
TEST_F(PhysicsWorldTest, SpheresLeavingTheirCellWhileEditedEndWhereTheyAre) {
  std::vector<engine::SphereCollider*> grid;
  // Twenty by twenty spheres, 2 units apart in x and z: integer division makes i = 21 land at (2,
  // 0, 2). The first three lie at x = 0, 2 and 4.
  for (int i = 0; i < 400; ++i) grid.push_back(sphereAt(vec3(i % 20, 0, i / 20) * 2.0f));
  Physics::syncTransforms();
  engine::SphereCollider* grown = grid[0];
  engine::SphereCollider* far = grid[1];
  engine::SphereCollider* moved = grid[2];
  // Position and radius change with no sync between them, so one sync has to handle both the new
  // place and the new size.
  grown->transform().setPosition({30, 0, 30});
  grown->setRadius(20.0f);  // larger than a cell
  far->transform().setPosition({5000, 0, 0});
  moved->transform().setPosition({31, 0, 7});
  moved->setRadius(0.75f);
  Physics::syncTransforms();
  EXPECT_EQ(overlaps({30, 19.5f, 30}), 1);
  EXPECT_EQ(overlaps({5000, 0, 0}), 1);
  // The probe is 0.7 from the moved sphere: reached with the new radius of 0.75, missed with the
  // old 0.5. The grid neighbours are more than a unit away.
  EXPECT_EQ(overlaps({31.7f, 0, 7}), 1);
  EXPECT_EQ(overlaps({0, 0, 0}), 0);
  EXPECT_EQ(overlaps({2, 0, 0}), 0);
  EXPECT_EQ(overlaps({4, 0, 0}), 0);
  // The way back shrinks the large sphere and returns the far one; a leftover entry would show at
  // the places they have just left.
  grown->setRadius(0.5f);
  grown->transform().setPosition({0, 0, 0});
  far->transform().setPosition({2, 0, 0});
  Physics::syncTransforms();
  EXPECT_EQ(overlaps({0, 0, 0}), 1);
  EXPECT_EQ(overlaps({2, 0, 0}), 1);
  EXPECT_EQ(overlaps({30, 19.5f, 30}), 0);
  EXPECT_EQ(overlaps({5000, 0, 0}), 0);
}

TEST_F(PhysicsWorldTest, WithAutomaticSyncEveryQuerySeesTheCurrentTransforms) {
  // Overrides the fixture's setting; the destructor needs no matching change, since it leaves the
  // flag on anyway.
  Physics::autoSyncTransforms = true;
  auto* sphere = sphereAt({5, 0, 0});
  step(1, 0.02);
  sphere->transform().setPosition({50, 0, 0});
  EXPECT_EQ(overlaps({5, 0, 0}), 0);
  EXPECT_EQ(overlaps({50, 0, 0}), 1);
  sphere->setRadius(3.0f);
  EXPECT_EQ(overlaps({53, 0, 0}), 1) << "shape fields too";
}

// Automatic sync is off and nothing syncs after the collider joins, yet the query must use the
// radius and position set since then, not those it joined with.
TEST_F(PhysicsWorldTest, ACollidersJoinedSinceTheLastSyncIsSeenAsItIsNow) {
  step(1, 0.02);
  auto* sphere = sphereAt({0, 0, 0});
  sphere->setRadius(3.0f);
  sphere->transform().setPosition({10, 0, 0});
  EXPECT_EQ(overlaps({12.9f, 0, 0}), 1);
  EXPECT_EQ(overlaps({0, 0, 0}), 0);
}

TEST_F(PhysicsWorldTest, AFullBufferDropsFurtherResults) {
  // The centres run from z = 0 to 18, so both the overlap and the cast below would match all ten
  // without a limit.
  for (int i = 0; i < 10; ++i) sphereAt({0, 0, 2.0f * i});
  Physics::syncTransforms();
  // The return value is the number written, not the number matched. Which four are kept is left
  // open; only that none repeats.
  EXPECT_EQ(Physics::overlapSphere({0, 0, 9}, 20.0f, found, 4), 4);
  EXPECT_EQ(std::set<engine::Collider*>(found, found + 4).size(), 4u) << "distinct colliders";
  EXPECT_EQ(Physics::sphereCast({0, 0, -5}, 0.5f, {0, 0, 1}, engine::kInfinity, hits, 3), 3);
  EXPECT_TRUE(hits[0].collider != hits[1].collider && hits[1].collider != hits[2].collider &&
              hits[0].collider != hits[2].collider);
  // With a capacity of 0 nothing may be written, and the count is 0 even though colliders match.
  EXPECT_EQ(Physics::overlapSphere({0, 0, 9}, 20.0f, found, 0), 0);
  EXPECT_EQ(Physics::sphereCast({0, 0, -5}, 0.5f, {0, 0, 1}, engine::kInfinity, hits, 0), 0);
}

TEST_F(PhysicsWorldTest, LayerMasksSelectColliders) {
  const int layers[] = {0, 3, 31};
  // All three share one place, so only the mask can decide the counts. Layer 31 uses the highest
  // bit of the mask.
  for (int layer : layers) sphereAt({0, 0, 5})->setLayer(layer);
  Physics::syncTransforms();
  struct Case {
    std::uint32_t mask;
    int count;
  };
  const Case cases[] = {{Physics::kAllLayers, 3}, {1u << 3, 1}, {1u | (1u << 31), 2}, {1u << 4, 0}, {0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(overlaps({0, 0, 5}, 0.1f, c.mask), c.count) << c.mask;
    EXPECT_EQ(casts({0, 0, 0}, {0, 0, 1}, c.mask), c.count) << c.mask;
  }
}

TEST_F(PhysicsWorldTest, CastsWithoutTravelFindOnlyStartOverlaps) {
  // The near sphere overlaps the start: 0.6 is less than 0.25 + 0.5. The other is out of reach
  // without travel.
  sphereAt({0, 0, 0.6f});
  sphereAt({0, 0, 5});
  Physics::syncTransforms();
  struct Case {
    const char* name;
    vec3 direction;
    float maxDistance;
    int count;
  };
  // Zero travel still reports what the sphere touches at the start, while a negative distance
  // finds nothing, not even that.
  const Case cases[] = {
      {"zero direction", {0, 0, 0}, engine::kInfinity, 1},
      {"zero distance", {0, 0, 1}, 0.0f, 1},
      {"negative distance", {0, 0, 1}, -1.0f, 0},
      {"unnormalised direction", {0, 0, 7}, engine::kInfinity, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Physics::sphereCast(vec3(0.0f), 0.25f, c.direction, c.maxDistance, hits, 8), c.count) << c.name;
    if (c.count == 1) {
      EXPECT_EQ(hits[0].distance, 0.0f) << c.name;
    }
  }
  ASSERT_EQ(Physics::sphereCast(vec3(0.0f), 0.25f, {0, 0, 7}, engine::kInfinity, hits, 8), 2);
  // Takes the larger distance because the hits come in no promised order. The far sphere is
  // touched after 5 - 0.75 = 4.25; measured in units of the raw direction it would be about 0.61.
  const float far = std::max(hits[0].distance, hits[1].distance);
  EXPECT_NEAR(far, 4.25f, 1e-5f) << "distances along the normalised direction";
}

TEST_F(PhysicsWorldTest, TheWorldLivesAsLongAsItsScene) {
  auto other = std::make_unique<engine::Scene>();
  other->createObject("a")->addComponent<engine::SphereCollider>();
  // Adding the first collider creates the world; a scene without colliders has none, as the check
  // on the next scene shows.
  ASSERT_NE(other->findSubsystem<engine::PhysicsWorld>(), nullptr);
  EXPECT_EQ(other->findSubsystem<engine::PhysicsWorld>()->colliderCount(), 1);
  other.reset();
  // The next scene usually takes the freed memory: it must not inherit the old world.
  auto next = std::make_unique<engine::Scene>();
  EXPECT_EQ(next->findSubsystem<engine::PhysicsWorld>(), nullptr);
  next->createObject("b")->addComponent<engine::SphereCollider>();
  EXPECT_EQ(next->findSubsystem<engine::PhysicsWorld>()->colliderCount(), 1);
  next.reset();
  // Both temporary scenes made themselves current when built, so the fixture's scene has to be put
  // back before it is queried.
  scene->makeCurrent();
  sphereAt({0, 0, 0});
  EXPECT_EQ(overlaps({0, 0, 0}), 1);
}

// ---- broad phase against brute force ----------------------------------------------------

engine::Collider* addRandomCollider(engine::GameObject* go, engine::RandomGenerator& rng, float sizeScale) {
  // Turned and unevenly scaled, so the bounds kept by the broad phase must hold for more than
  // upright shapes. The result goes back as the base type for the brute-force scan.
  go->transform().setRotation(engine::eulerToQuat({rng.range(0.0f, 360.0f), rng.range(0.0f, 360.0f), 0.0f}));
  go->transform().setLocalScale(vec3(rng.range(0.5f, 2.0f), rng.range(0.5f, 2.0f), rng.range(0.5f, 2.0f)));
  // The integer range excludes its upper end, so the draw is 0, 1 or 2 and the default branch is
  // the capsule.
  switch (rng.range(0, 3)) {
    case 0: {
      auto* s = go->addComponent<engine::SphereCollider>();
      s->setRadius(rng.range(0.1f, 0.6f) * sizeScale);
      return s;
    }
    case 1: {
      auto* b = go->addComponent<engine::BoxCollider>();
      b->setSize(vec3(rng.range(0.1f, 1.0f), rng.range(0.1f, 1.0f), rng.range(0.1f, 1.0f)) * sizeScale);
      b->setCenter(rng.insideUnitSphere() * 0.3f);
      return b;
    }
    default: {
      auto* c = go->addComponent<engine::CapsuleCollider>();
      c->setRadius(rng.range(0.1f, 0.4f) * sizeScale);
      // The height can come out below twice the radius, for example 0.2 with a radius of 0.4, so
      // capsules with no straight part are covered too.
      c->setHeight(rng.range(0.2f, 2.0f) * sizeScale);
      c->setDirection(static_cast<engine::CapsuleDirection>(rng.range(0, 3)));
      return c;
    }
  }
}

struct Layout {
  const char* name;
  vec3 extent;      // colliders scattered in [-extent, extent]
  float sizeScale;  // of the collider sizes
  int walls;        // colliders 30 times the usual size
  bool farOutlier;  // one collider 1000 units away
};

// GoogleTest finds this overload by argument lookup and prints the layout's name for the parameter
// in its output.
void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

class BroadPhaseTest : public PhysicsWorldTest, public testing::WithParamInterface<Layout> {};

// For each query the expected set comes from testing every live shape directly with the narrow
// phase. The world must return the same colliders, whatever cells or bounds it used to skip
// others.
TEST_P(BroadPhaseTest, AgreesWithABruteForceScan) {
  const Layout layout = GetParam();
  engine::RandomGenerator rng(11);
  std::vector<engine::Collider*> all;
  const auto place = [&](engine::GameObject* go) {
    go->transform().setPosition(vec3(rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f)) *
                                layout.extent);
  };
  for (int i = 0; i < 1500; ++i) {
    auto* go = create("c");
    place(go);
    all.push_back(addRandomCollider(go, rng, layout.sizeScale));
    // Some colliders start switched off, by their own flag or by their object; for i = 0 and 391
    // both apply.
    if (i % 17 == 0) all.back()->setEnabled(false);
    if (i % 23 == 0) go->setActive(false);
  }
  for (int i = 0; i < layout.walls; ++i) {
    auto* go = create("wall");
    place(go);
    all.push_back(addRandomCollider(go, rng, 30.0f * layout.sizeScale));
  }
  if (layout.farOutlier) {
    auto* go = create("far");
    go->transform().setPosition({1000, 0, 0});
    all.push_back(go->addComponent<engine::SphereCollider>());
  }

  // These hide the fixture's buffers of 64. At most 1500 + 6 + 1 colliders exist, so 2048 entries
  // never cut a result short, which would look like a missed collider.
  engine::Collider* found[2048];
  engine::RaycastHit hits[2048];
  int compared = 0;
  vec3 offset(0.0f);  // where the colliders have moved to
  for (int round = 0; round < 3; ++round) {
    Physics::syncTransforms();
    // Shapes are taken right after the sync and nothing moves during the queries, so both sides
    // compare the same poses.
    std::vector<std::pair<const engine::Collider*, engine::Shape>> live;
    for (engine::Collider* c : all)
      if (c->isActiveAndEnabled()) live.emplace_back(c, c->worldShape());
    for (int q = 0; q < 150; ++q) {
      // The factor of 1.2 puts some queries just outside the scattered volume, and `offset` keeps
      // them near the colliders once those have moved.
      const vec3 p =
          offset + vec3(rng.range(-1.2f, 1.2f), rng.range(-1.2f, 1.2f), rng.range(-1.2f, 1.2f)) * layout.extent;
      // Every tenth query has radius 0, a point for the overlap and a plain ray for the cast.
      const float radius = q % 10 == 0 ? 0.0f : rng.range(0.0f, 4.0f) * layout.sizeScale;

      std::vector<const engine::Collider*> expected, actual;
      for (auto& [c, shape] : live)
        if (engine::overlapsSphere(shape, p, radius)) expected.push_back(c);
      actual.assign(found, found + Physics::overlapSphere(p, radius, found, 2048));
      // Sorting by address removes the order of results from the comparison, while a duplicate
      // from the world still makes the vectors differ.
      std::sort(expected.begin(), expected.end());
      std::sort(actual.begin(), actual.end());
      ASSERT_EQ(actual, expected) << layout.name << " overlap " << q;

      const vec3 direction = rng.onUnitSphere();
      const float maxDistance = q % 3 == 0 ? engine::kInfinity : rng.range(0.0f, 40.0f);
      std::vector<std::pair<const engine::Collider*, float>> expectedHits, actualHits;
      for (auto& [c, shape] : live) {
        engine::Contact contact;
        if (engine::sweepSphere(shape, {p, direction, radius, maxDistance}, contact))
          expectedHits.emplace_back(c, contact.distance);
      }
      const int n = Physics::sphereCast(p, radius, direction, maxDistance, hits, 2048);
      for (int i = 0; i < n; ++i) actualHits.emplace_back(hits[i].collider, hits[i].distance);
      std::sort(expectedHits.begin(), expectedHits.end());
      std::sort(actualHits.begin(), actualHits.end());
      ASSERT_EQ(actualHits.size(), expectedHits.size()) << layout.name << " cast " << q;
      for (std::size_t i = 0; i < actualHits.size(); ++i) {
        ASSERT_EQ(actualHits[i].first, expectedHits[i].first) << layout.name << " cast " << q;
        ASSERT_NEAR(actualHits[i].second, expectedHits[i].second, 1e-4f) << layout.name << " cast " << q;
      }
      // Counts expected matches over all rounds, for the check at the end that the agreement was
      // not between empty lists.
      compared += static_cast<int>(expected.size() + expectedHits.size());
    }
    // Move everything a little (then, far out of the grid's layout) and switch some
    // colliders, then compare again.
    const vec3 shift = round == 0 ? vec3(0.0f) : 2.0f * layout.extent + vec3(layout.sizeScale * 10.0f);
    // The first round adds no shift, only the small random moves below. The second shifts the
    // scattered layout by (70, 40, 70), clear of where the world first laid it out.
    offset += shift;
    // Inactive objects stay behind; they are never activated here, so they must not turn up in
    // later rounds. Disabled colliders on active objects do move, and may be switched on
    // afterwards.
    for (engine::Collider* c : all)
      if (c->gameObject().activeSelf()) c->transform().translate(rng.insideUnitSphere() * layout.sizeScale + shift);
    // Flips every 29th collider in both directions: most go off, while number 493, disabled at the
    // start, comes on after having moved while off.
    for (std::size_t i = 0; i < all.size(); i += 29) all[i]->setEnabled(!all[i]->enabled());
  }
  EXPECT_GT(compared, 1000) << "the queries find plenty";
}

// The layouts strain the broad phase in different ways: no height at all, a few huge shapes with
// one far away, heavy crowding, and all objects at a single position.
INSTANTIATE_TEST_SUITE_P(Layouts, BroadPhaseTest,
                         testing::Values(Layout{"scattered", {30, 15, 30}, 1.0f, 0, false},
                                         Layout{"flat", {40, 0, 40}, 1.0f, 0, false},
                                         Layout{"walls and an outlier", {20, 5, 20}, 1.0f, 6, true},
                                         Layout{"dense", {4, 4, 4}, 0.5f, 0, false},
                                         Layout{"one point", {0, 0, 0}, 1.0f, 0, false}),
                         [](const testing::TestParamInfo<Layout>& info) {
                           std::string name = info.param.name;
                           // GoogleTest allows no spaces in test names, so "walls and an outlier"
                           // becomes "walls_and_an_outlier". Names must also stay distinct after
                           // the replacement.
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

}  // namespace
