// Object pooling: pools by template, first-in-first-out reuse, numbered instances,
// listener calls after the active flag is set, the three warnings, the fallbacks without a
// manager, and Clear on quit and on destruction.
#include "toolkit/pooling/pools_manager.h"

#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/math/random.h"
#include "engine/render/particle_system.h"
#include "tests/harness/harness.h"

namespace pools_manager_test {

using engine::LogLevel;
using VORN::OndraToolkit::Pooling::PooledObject;
using VORN::OndraToolkit::Pooling::PoolsManager;

// Remembers the state of its pooled object at each listener call.
class Recorder : public engine::Component, public VORN::OndraToolkit::PooledObjectListener {
 public:
  // A copy of the root's state taken during the call. The manager goes on moving and toggling the
  // same object, so reading the live object after the test step would show just its final state.
  struct Call {
    std::string event;
    bool rootActive;
    glm::vec3 rootPosition;
    engine::Transform* rootParent;
  };
  std::vector<Call> calls;

  void OnRelease() override { note("release"); }
  void OnReset() override { note("reset"); }

 private:
  // Walks up from the recorder's own object, so a recorder on a child reports the root's state,
  // not its own. The lookup is passed true because a release arrives when the root is already
  // inactive. The result is dereferenced unchecked: a listener call needs a PooledObject on this
  // object or above it.
  void note(const char* event) {
    engine::Transform& root = getComponentInParent<PooledObject>(true)->transform();
    calls.push_back({event, root.gameObject().activeSelf(), root.localPosition(), root.parent()});
  }
};

// Registers the component under the name that the JSON templates below use in "type". The empty
// lambda means that no fields are read from JSON.
const engine::Reflect<Recorder, engine::Component> reflectRecorder{"PoolsTestRecorder", [](auto&) {}};

// Writes its templates to a temporary folder and loads them, but leaves the manager out. A test
// that wants one calls loadManager() first, which keeps the fallbacks without a manager testable.
class PoolsManagerTest : public testing_support::SceneTest {
 protected:
  PoolsManagerTest() : library(dir.path()) {
    // The position of 7, 7, 7 differs from those the tests ask for, so a hand-out that kept the
    // template's position would show. Lamp is active and Hidden is not, which separates children
    // whose listeners are called from those left out.
    dir.write("bullet.json", R"({"template": {"name": "Bullet", "position": [7, 7, 7],
        "components": [{"type": "PooledObject"}, {"type": "PoolsTestRecorder"}],
        "children": [{"name": "Lamp", "components": [{"type": "PoolsTestRecorder"}]},
                     {"name": "Hidden", "active": false, "components": [{"type": "PoolsTestRecorder"}]}]}})");
    dir.write("spark.json", R"({"template": {"name": "Spark", "components": [{"type": "PooledObject"}]}})");
    // Has no PooledObject, so it takes the path for templates that are not pooled and is loaded by
    // its Transform.
    dir.write("rock.json", R"({"template": {"name": "Rock"}})");
    dir.write("sparks.json", R"({"template": {"name": "Sparks",
        "components": [{"type": "PooledObject"}, {"type": "ParticleSystem", "burstCount": 4, "maxParticles": 6}],
        "children": [{"name": "Smoke", "components": [{"type": "ParticleSystem", "burstCount": 2, "maxParticles": 3}]}]}})");
    // The container is a child of the manager's own object, so waiting objects sit below the
    // manager while handed-out ones sit below the holder.
    dir.write("pools.json", R"({"scene": [{"name": "Pools",
        "components": [{"type": "PoolsManager", "poolsContainer": "#container",
                        "preloadPrefabs": [{"prefab": "bullet.json", "preloadCount": 3}]}],
        "children": [{"name": "Container", "id": "container"}]}]})");
    // Loaded through the same library as pools.json, so "bullet.json" in the preload list resolves
    // to this same prefab. poolOf() relies on that, because pools are keyed by the prefab's
    // instance id.
    bullet = library.loadAs<PooledObject>("bullet.json");
    spark = library.loadAs<PooledObject>("spark.json");
    sparks = library.loadAs<PooledObject>("sparks.json");
    rock = library.loadAs<engine::Transform>("rock.json");
    holder = create("Holder");
  }

  // Loads the manager (preloading three bullets) and lets the application run.
  PoolsManager* loadManager() {
    // Preloading is finished when loadScene returns; the step then runs a first frame.
    library.loadScene("pools.json", *scene);
    step();
    return PoolsManager::Instance().get();
  }
  PooledObject* obtain(PooledObject* prefab, glm::vec3 position = {}, bool startActive = true) {
    // The all-zero quaternion is no valid rotation; the manager takes it to mean identity. Objects
    // start active here unless a test asks otherwise, whereas InstantiatePrefab itself leaves them
    // inactive by default.
    return PoolsManager::InstantiatePrefab(prefab, &holder->transform(), position, glm::quat(0.0f, 0.0f, 0.0f, 0.0f),
                                           startActive);
  }
  PoolsManager::Pool& poolOf(PoolsManager* manager, PooledObject* prefab) {
    // Looks the pool up without making one, so it must exist already: the bullet pool comes from
    // preloading, the sparks pool from Reserve.
    return manager->pools.at(prefab->gameObject().instanceId());
  }

  // Must stay declared before library: members are initialised in declaration order, and the
  // constructor hands dir.path() to library.
  testing_support::TempDir dir;
  engine::ContentLibrary library;
  PooledObject* bullet;
  PooledObject* spark;
  PooledObject* sparks;
  engine::Transform* rock;
  engine::GameObject* holder;
};

TEST_F(PoolsManagerTest, PreloadLeavesInactiveReleasedObjectsUnderTheContainer) {
  PoolsManager* manager = loadManager();
  ASSERT_TRUE(manager);
  engine::Transform* container = manager->poolsContainer.get();
  PoolsManager::Pool& pool = poolOf(manager, bullet);
  EXPECT_EQ(pool.totalObjectsCount, 3);
  ASSERT_EQ(pool.freeObjects.size(), 3u);
  EXPECT_TRUE(pool.usedObjets.empty());
  ASSERT_EQ(container->childCount(), 3);
  // Index and name suffix agree because the queue holds the objects in the order they were made:
  // Bullet_0, Bullet_1, Bullet_2.
  for (int i = 0; i < 3; ++i) {
    const auto& obj = pool.freeObjects[i];
    EXPECT_EQ(obj->gameObject().name(), "Bullet_" + std::to_string(i));
    EXPECT_EQ(obj->transform().parent(), container);
    EXPECT_FALSE(obj->gameObject().activeSelf());
    EXPECT_FALSE(obj->Used());
    EXPECT_EQ(obj->PoolId(), bullet->gameObject().instanceId());
    const auto& calls = obj->getComponent<Recorder>()->calls;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].event, "release") << "each preloaded object is already told Release";
  }
}

TEST_F(PoolsManagerTest, ObtainReusesFirstInFirstOutAndGrowsOnDemand) {
  PoolsManager* manager = loadManager();
  PoolsManager::Pool& pool = poolOf(manager, bullet);
  // Taken before the first hand-out, since each obtain removes an entry from the front and shifts
  // the indexes.
  PooledObject* first = pool.freeObjects[0].get();
  PooledObject* second = pool.freeObjects[1].get();
  PooledObject* third = pool.freeObjects[2].get();

  PooledObject* a = obtain(bullet, {1, 2, 3});
  PooledObject* b = obtain(bullet);
  EXPECT_EQ(a, first);
  EXPECT_EQ(b, second);
  EXPECT_EQ(a->transform().parent(), &holder->transform());
  EXPECT_EQ(a->transform().localPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(a->transform().localRotation(), glm::quat(1, 0, 0, 0)) << "the all-zero default places as identity";
  EXPECT_TRUE(a->gameObject().activeSelf());
  EXPECT_TRUE(a->Used());

  // After two hand-outs the queue holds just Bullet_2. Releasing b and then a appends them, giving
  // Bullet_2, Bullet_1, Bullet_0, and the next three requests must come out in that order.
  PoolsManager::ReleaseObject(&b->gameObject());
  PoolsManager::ReleaseObject(&a->gameObject());
  EXPECT_EQ(obtain(bullet), third);
  EXPECT_EQ(obtain(bullet), b) << "then in release order";
  EXPECT_EQ(obtain(bullet), a);

  // All three preloaded objects are out, so the pool has to make one. Its count is 3 at that
  // point, which gives the suffix, and then rises to 4.
  PooledObject* grown = obtain(bullet, {4, 5, 6});
  EXPECT_EQ(grown->gameObject().name(), "Bullet_3") << "suffix: the pool's count before the increment";
  EXPECT_EQ(grown->transform().parent(), &holder->transform());
  EXPECT_EQ(grown->transform().localPosition(), glm::vec3(4, 5, 6));
  EXPECT_EQ(pool.totalObjectsCount, 4);
  EXPECT_EQ(pool.usedObjets.size(), 4u);
  EXPECT_EQ(logs.countContaining("Releasing"), 0);
}

TEST_F(PoolsManagerTest, ListenersHearResetAfterPlacementAndReleaseAfterDeactivation) {
  PoolsManager* manager = loadManager();
  PooledObject* obj = obtain(bullet, {1, 0, 0}, true);
  // Preloading has already left a release in calls[0], so the first hand-out is found at index 1.
  auto* root = obj->getComponent<Recorder>();
  auto* lamp = obj->transform().find("Lamp")->gameObject().getComponent<Recorder>();
  auto* hidden = obj->transform().find("Hidden")->gameObject().getComponent<Recorder>();

  ASSERT_EQ(root->calls.size(), 2u);
  EXPECT_EQ(root->calls[1].event, "reset");
  EXPECT_TRUE(root->calls[1].rootActive);
  EXPECT_EQ(root->calls[1].rootPosition, glm::vec3(1, 0, 0));
  EXPECT_EQ(root->calls[1].rootParent, &holder->transform());
  EXPECT_EQ(lamp->calls.size(), 2u);
  EXPECT_TRUE(hidden->calls.empty()) << "listeners below a switched-off child are left out";

  // The snapshot shows the root already switched off and back under the container, so both steps
  // come before the listeners are told. A listener can't count on its old parent during OnRelease.
  PoolsManager::ReleaseObject(&obj->gameObject());
  ASSERT_EQ(root->calls.size(), 3u);
  EXPECT_EQ(root->calls[2].event, "release");
  EXPECT_FALSE(root->calls[2].rootActive);
  EXPECT_EQ(root->calls[2].rootParent, manager->poolsContainer.get());

  // Handed out inactive, as effects and spawner children are: the listeners still hear it.
  obtain(bullet);
  // The released object went to the back of the queue, behind Bullet_1 and Bullet_2. Two hand-outs
  // use those up so that the next request returns obj again.
  obtain(bullet);
  ASSERT_EQ(obtain(bullet, {2, 0, 0}, false), obj);
  ASSERT_EQ(root->calls.size(), 4u);
  EXPECT_EQ(root->calls[3].event, "reset");
  EXPECT_FALSE(root->calls[3].rootActive);
  EXPECT_EQ(root->calls[3].rootPosition, glm::vec3(2, 0, 0));
}

TEST_F(PoolsManagerTest, ReleaseWarningsChangeNothing) {
  PoolsManager* manager = loadManager();
  PoolsManager::Pool& pool = poolOf(manager, bullet);
  PooledObject* obj = obtain(bullet);
  PoolsManager::ReleaseObject(&obj->gameObject());
  // The second release finds the object no longer in use. It must not be queued again, or two
  // later requests would receive the same object; the free count therefore stays at 3.
  PoolsManager::ReleaseObject(&obj->gameObject());
  EXPECT_EQ(logs.count(LogLevel::Warning, "Releasing a non used object"), 1);
  EXPECT_EQ(pool.freeObjects.size(), 3u);
  EXPECT_EQ(logs.records().back().context, "Bullet_0");

  PooledObject* stray = obtain(bullet);
  // Overwrites the pool id with one that no pool has, while the object is still marked as used.
  // The release then has nowhere to put it and leaves its flag, active state and parent as they
  // were.
  stray->AddToPool(-42);
  PoolsManager::ReleaseObject(&stray->gameObject());
  EXPECT_EQ(logs.count(LogLevel::Warning, "Releasing used object but no pool found"), 1);
  EXPECT_TRUE(stray->Used());
  EXPECT_TRUE(stray->gameObject().activeSelf());
  EXPECT_EQ(stray->transform().parent(), &holder->transform());
}

TEST_F(PoolsManagerTest, WithoutManagerObjectsAreCreatedAndDestroyedPlainly) {
  step();
  PooledObject* plain = obtain(bullet, {1, 2, 3}, false);
  EXPECT_EQ(logs.count(LogLevel::Warning,
                       "Trying to instantiate a pooled object whereas ther is no PoolsManager in the scene"),
            1);
  ASSERT_TRUE(plain);
  // An id of -1 means that the object belongs to no pool. Without a pool there is no counter
  // either, so the name carries no suffix.
  EXPECT_EQ(plain->PoolId(), -1);
  EXPECT_EQ(plain->gameObject().name(), "Bullet");
  EXPECT_EQ(plain->transform().parent(), &holder->transform());
  EXPECT_EQ(plain->transform().localPosition(), glm::vec3(1, 2, 3));
  EXPECT_FALSE(plain->gameObject().activeSelf());

  engine::Transform* stone = PoolsManager::InstantiatePrefab(rock, &holder->transform());
  EXPECT_EQ(logs.countContaining("Trying to instantiate"), 1) << "a template that is not pooled does not warn";

  // A Ref turns false once its object is destroyed, so it can be tested after the step, when the
  // raw pointers are no longer usable.
  engine::Ref<PooledObject> plainRef = plain;
  engine::Ref<engine::Transform> stoneRef = stone;
  PoolsManager::ReleasePooledObject(plain);
  PoolsManager::ReleaseObject(&stone->gameObject());
  EXPECT_TRUE(plainRef && stoneRef) << "destruction waits for the end of the frame";
  step();
  EXPECT_FALSE(plainRef);
  EXPECT_FALSE(stoneRef);
  // The plain object does carry a PooledObject, yet its destruction logs nothing because it is in
  // no pool.
  EXPECT_EQ(logs.countContaining("Pooled object"), 0);
}

TEST_F(PoolsManagerTest, ReleaseAllPooledChildrenReleasesOnlyHandedOutObjects) {
  PoolsManager* manager = loadManager();
  engine::GameObject* level = create("Level", &holder->transform());
  engine::GameObject* plainChild = create("Plain", &level->transform());
  // Sits two levels below Level, so the release has to search the whole subtree and not just
  // direct children. It is also the first request for spark, which was not preloaded, so its pool
  // is made here.
  PooledObject* nested = PoolsManager::InstantiatePrefab(spark, &plainChild->transform());  // inactive
  PooledObject* direct = PoolsManager::InstantiatePrefab(bullet, &level->transform(), {}, {}, true);
  // Added by hand and never put in a pool, so releasing it falls back to destruction, which shows
  // after the next step.
  auto* unpooled = create("Unpooled", &level->transform())->addComponent<PooledObject>();
  engine::Ref<PooledObject> unpooledRef = unpooled;

  PoolsManager::ReleaseAllPooledChildren(&level->transform());
  EXPECT_FALSE(nested->Used()) << "inactive objects are included";
  EXPECT_FALSE(direct->Used());
  EXPECT_EQ(nested->transform().parent(), manager->poolsContainer.get());
  EXPECT_EQ(plainChild->transform().parent(), &level->transform()) << "other children stay";
  step();
  EXPECT_FALSE(unpooledRef) << "a PooledObject outside any pool is destroyed";
  EXPECT_TRUE(plainChild->alive());
  EXPECT_EQ(logs.countContaining("Releasing"), 0);
}

TEST_F(PoolsManagerTest, ClearOnQuitDestroysFreeAndHandedOutObjectsQuietly) {
  PoolsManager* manager = loadManager();
  engine::Ref<PooledObject> handedOut = obtain(bullet);
  engine::Ref<PooledObject> free = poolOf(manager, bullet).freeObjects[0];

  scene->quit();
  // The pool's entry outlives Clear with its lists emptied and its count at 0, so the lookup still
  // works after quitting.
  PoolsManager::Pool& pool = poolOf(manager, bullet);
  EXPECT_EQ(pool.totalObjectsCount, 0);
  EXPECT_TRUE(pool.freeObjects.empty());
  EXPECT_TRUE(pool.usedObjets.empty());
  // The object is still alive here, as destruction waits for the step. Its pool id is already back
  // to -1, so its end does not count as a destruction by hand.
  EXPECT_EQ(handedOut->PoolId(), -1);
  step();
  EXPECT_FALSE(handedOut);
  EXPECT_FALSE(free);
  EXPECT_EQ(manager->poolsContainer->childCount(), 0);

  scene->destroyImmediate(&manager->gameObject());  // Clear again: nothing left
  EXPECT_EQ(logs.countContaining("Pooled object"), 0);
}

TEST_F(PoolsManagerTest, DestroyingTheManagerTakesHandedOutObjectsWithoutWarnings) {
  PoolsManager* manager = loadManager();
  // Its parent is the holder, not the manager's object, so it would survive the manager's
  // destruction if the manager did not clear its pools.
  engine::Ref<PooledObject> handedOut = obtain(bullet);
  scene->destroy(&manager->gameObject());
  step();
  EXPECT_FALSE(handedOut);
  EXPECT_EQ(logs.countContaining("Pooled object"), 0);
}

TEST_F(PoolsManagerTest, DestroyingAPooledObjectByHandWarnsAndStaleEntriesAreSkipped) {
  PoolsManager* manager = loadManager();
  PoolsManager::Pool& pool = poolOf(manager, bullet);
  PooledObject* handedOut = obtain(bullet);
  // Destroyed at once and still belonging to its pool, which is the case that logs the warning
  // below.
  scene->destroyImmediate(&handedOut->gameObject());
  EXPECT_EQ(logs.count(LogLevel::Warning,
                       "Pooled object Bullet_0destroyed whereas not ready. You should not destroy a pooled , but use "
                       "the PoolsManager"),
            1);

  // Bullet_0 has left the queue, so index 0 is Bullet_1. Its entry stays behind as an empty
  // reference that the next obtain must skip. Destruction does not lower the pool's count, so the
  // object made after Bullet_2 is Bullet_3 and no name is used twice.
  scene->destroyImmediate(&pool.freeObjects[0]->gameObject());  // Bullet_1, never active
  EXPECT_EQ(obtain(bullet)->gameObject().name(), "Bullet_2");
  EXPECT_EQ(obtain(bullet)->gameObject().name(), "Bullet_3");
}

TEST_F(PoolsManagerTest, SaveCurrentToPreloadingKeepsPoolCreationOrder) {
  PoolsManager* manager = loadManager();
  // Spark is requested before any bullet, but the bullet pool dates from preloading and so comes
  // first in the saved list. The four bullets are three preloaded ones and one made on demand,
  // hence the saved count of 4.
  obtain(spark);
  for (int i = 0; i < 4; ++i) obtain(bullet);
  manager->SaveCurrentToPreloading();
  ASSERT_EQ(manager->preloadPrefabs.size(), 2u);
  EXPECT_EQ(manager->preloadPrefabs[0].prefab.get(), bullet);
  EXPECT_EQ(manager->preloadPrefabs[0].preloadCount, 4);
  EXPECT_EQ(manager->preloadPrefabs[1].prefab.get(), spark);
  EXPECT_EQ(manager->preloadPrefabs[1].preloadCount, 1);
}

TEST_F(PoolsManagerTest, DuplicateManagerBuildsItsOwnPoolsButEntryPointsUseTheFirst) {
  PoolsManager* first = loadManager();
  library.loadScene("pools.json", *scene);
  EXPECT_EQ(PoolsManager::Instance().get(), first);
  std::vector<PoolsManager*> managers;
  scene->findObjectsOfType(managers);
  ASSERT_EQ(managers.size(), 2u);
  // Index 1 is the duplicate because the search lists the first manager first; the two usedObjets
  // checks at the end would fail the other way round.
  EXPECT_EQ(poolOf(managers[1], bullet).freeObjects.size(), 3u) << "the duplicate preloads too";
  PooledObject* obj = obtain(bullet);
  EXPECT_EQ(obj->transform().parent(), &holder->transform());
  EXPECT_EQ(poolOf(first, bullet).usedObjets.size(), 1u);
  EXPECT_TRUE(poolOf(managers[1], bullet).usedObjets.empty());
}

// A spare made at load is handed out in place of a new object, with the draws a new one
// would make then: the same name, the same particles and the run's next draw unchanged.
TEST_F(PoolsManagerTest, ASpareStandsInForANewObjectWithTheSameDraws) {
  PoolsManager* manager = loadManager();
  // Collects what a hand-out draws: the particle velocities of the root and its child, then one
  // more random value. That last value differs if the hand-out used up more or fewer draws, even
  // when the velocities match.
  const auto handOut = [&] {
    PooledObject* obj = obtain(sparks);
    std::vector<glm::vec3> velocities;
    std::vector<engine::ParticleSystem*> systems;
    obj->gameObject().getComponentsInChildren(systems);
    for (engine::ParticleSystem* p : systems) {
      p->play();
      velocities.insert(velocities.end(), p->velocities().begin(), p->velocities().end());
    }
    velocities.emplace_back(engine::Random::value());  // the run's next draw
    return std::pair{obj, velocities};
  };

  // Seeded before Reserve, so draws that making the spare took from the run would shift what the
  // first hand-out gets. The second hand-out starts from the same seed with no spare left, and
  // both lists must be equal.
  engine::Random::seed(5);
  manager->Reserve(*sparks, 1);
  PoolsManager::Pool& pool = poolOf(manager, sparks);
  ASSERT_EQ(pool.spareObjects.size(), 1u);
  PooledObject* spare = pool.spareObjects[0].get();
  EXPECT_FALSE(spare->gameObject().activeSelf());
  EXPECT_EQ(spare->transform().parent()->gameObject().name(), "Container");
  EXPECT_EQ(spare->getComponent<engine::ParticleSystem>()->capacity(), 6) << "sized at load, not at first awake";
  const auto [fromSpare, spareDraws] = handOut();
  EXPECT_EQ(fromSpare, spare);
  EXPECT_TRUE(pool.spareObjects.empty());

  engine::Random::seed(5);
  const auto [made, madeDraws] = handOut();
  EXPECT_NE(made, spare) << "no spare left: a new object";
  EXPECT_EQ(spareDraws, madeDraws);
  EXPECT_EQ(fromSpare->gameObject().name(), "Sparks_0");
  EXPECT_EQ(made->gameObject().name(), "Sparks_1");
  EXPECT_EQ(pool.totalObjectsCount, 2);

  PoolsManager::ReleaseObject(&made->gameObject());
  // Reserve tops up to the number asked for: one released object is already free, so a request for
  // 2 adds a single spare.
  manager->Reserve(*sparks, 2);
  EXPECT_EQ(pool.spareObjects.size(), 1u) << "a free object counts as waiting";
  manager->Clear();
  step();
  EXPECT_TRUE(pool.spareObjects.empty());
  EXPECT_EQ(logs.countContaining("Releasing"), 0);
}

TEST_F(PoolsManagerTest, DelayReleaseObjectWaitsGameTimeThenReleases) {
  loadManager();
  PooledObject* obj = obtain(bullet);
  // The recorder serves just as a component to run the routine on. The holder has no PooledObject,
  // so this recorder must not receive listener calls.
  holder->addComponent<Recorder>()->startRoutine(PoolsManager::DelayReleaseObject(&obj->gameObject(), 0.5f));
  setTimeScale(0);
  // Sixty frames of 0.1 s are 6 s of unscaled time, far beyond the 0.5 s delay, but at time scale
  // 0 none of it counts.
  step(60, 0.1);
  EXPECT_TRUE(obj->Used()) << "a paused game clock holds the release";
  setTimeScale(1);
  // Stops at 0.45 s of game time, one frame short of the delay; the next 0.1 s reaches 0.55 s.
  // Staying off exactly 0.5 s keeps rounding of the frame times from deciding the result.
  stepFor(0.45, 0.05);
  EXPECT_TRUE(obj->Used());
  stepFor(0.1, 0.05);
  EXPECT_FALSE(obj->Used());
}

}  // namespace pools_manager_test
