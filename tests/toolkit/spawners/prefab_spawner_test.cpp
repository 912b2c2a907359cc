// Template spawners: one pooled child at identity placement, respawned when the spawner's
// own pooled object is handed out again and given back when it is released.
#include "toolkit/spawners/prefab_spawner.h"

#include "engine/core/reflection.h"
#include "tests/harness/harness.h"
#include "toolkit/pooling/pools_manager.h"

namespace prefab_spawner_test {

using VORN::OndraToolkit::PrefabSpawner;
using VORN::OndraToolkit::Pooling::PooledObject;
using VORN::OndraToolkit::Pooling::PoolsManager;

class PrefabSpawnerTest : public testing_support::SceneTest {
 protected:
  PrefabSpawnerTest() : library(dir.path()) {
    // The coin's own position, rotation and scale all differ from identity, so the placement test
    // can tell that the spawner overrides them.
    dir.write("coin.json", R"({"template": {"name": "Coin", "position": [5, 5, 5], "rotation": [0, 90, 0],
        "scale": [2, 2, 2], "components": [{"type": "PooledObject"}]}})");
    // Holder spawns a coin and rack spawns a holder, which gives a chain of pooled spawners for
    // the recursive test.
    dir.write("holder.json", R"({"template": {"name": "Holder",
        "components": [{"type": "PooledObject"}, {"type": "PrefabSpawner", "prefab": "coin.json"}]}})");
    dir.write("rack.json", R"({"template": {"name": "Rack",
        "components": [{"type": "PooledObject"}, {"type": "PrefabSpawner", "prefab": "holder.json"}]}})");
    // Nothing is preloaded, so the first coin spawned is created on demand as Coin_0 and pool
    // totals count only what the spawners needed.
    dir.write("pools.json", R"({"scene": [{"name": "Pools",
        "components": [{"type": "PoolsManager", "poolsContainer": "#container"}],
        "children": [{"name": "Container", "id": "container"}]}]})");
    coin = library.loadAs<PooledObject>("coin.json");
    library.loadScene("pools.json", *scene);
    step();
  }

  // A scene object with a spawner of the template, spawned at creation.
  PrefabSpawner* spawnerOf(const char* templatePath, engine::GameObject* go = nullptr) {
    if (!go) go = create("Spawner");
    // The prefab must be set before the spawner becomes active, because activation is what
    // triggers the first spawn.
    go->setActive(false);
    auto* spawner = go->addComponent<PrefabSpawner>();
    spawner->prefab = library.loadAs<engine::Transform>(templatePath);
    go->setActive(true);
    return spawner;
  }
  // Valid only after a coin has been spawned, as that is when the pool is created. The lookup
  // works because loading the same path again gives the same template, hence the same instance id.
  PoolsManager::Pool& coinPool() { return PoolsManager::Instance()->pools.at(coin->gameObject().instanceId()); }

  // Must stay ahead of library, whose initializer reads the directory's path.
  testing_support::TempDir dir;
  engine::ContentLibrary library;
  PooledObject* coin;
};

TEST_F(PrefabSpawnerTest, SpawnsOneActivePooledChildAtIdentityPlacement) {
  PrefabSpawner* spawner = spawnerOf("coin.json");
  // Stops the test here if nothing was spawned, because the instance is dereferenced next.
  ASSERT_TRUE(spawner->instance);
  engine::Transform& child = *spawner->instance;
  EXPECT_EQ(spawner->transform().childCount(), 1);
  EXPECT_EQ(child.parent(), &spawner->transform());
  EXPECT_EQ(child.gameObject().name(), "Coin_0");
  EXPECT_TRUE(child.gameObject().activeSelf());
  EXPECT_EQ(child.localPosition(), glm::vec3(0.0f));
  EXPECT_EQ(child.localRotation(), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(child.localScale(), glm::vec3(1.0f));
}

TEST_F(PrefabSpawnerTest, SpawningTwiceLeavesOneInstance) {
  PrefabSpawner* spawner = spawnerOf("coin.json");
  engine::Transform* first = spawner->instance.get();
  // The old coin is released before a new one is requested. It is then the only free coin, so it
  // comes straight back, and the total stays at 1. The reverse order would have created a second
  // coin.
  spawner->Spawn();
  EXPECT_EQ(spawner->transform().childCount(), 1);
  EXPECT_EQ(spawner->instance.get(), first) << "released first, then reused first in, first out";
  EXPECT_EQ(coinPool().totalObjectsCount, 1);
}

TEST_F(PrefabSpawnerTest, FirstCleanReleasesEveryOtherChild) {
  engine::GameObject* go = create("Spawner");
  // Not pooled, so cleaning destroys it with the usual end-of-frame delay, while the pooled coin
  // beside it goes back to its pool at once.
  engine::Ref<engine::GameObject> fixture = create("Static", &go->transform());
  PooledObject* loose = PoolsManager::InstantiatePrefab(coin, &go->transform(), {}, {}, true);
  PrefabSpawner* spawner = spawnerOf("coin.json", go);
  EXPECT_TRUE(fixture) << "destroyed at the end of the frame";
  step();
  EXPECT_FALSE(fixture);
  EXPECT_EQ(spawner->transform().childCount(), 1);
  // The loose coin was the only free one when the spawner asked, so it is reused as the spawner's
  // instance.
  EXPECT_EQ(spawner->instance.get(), &loose->transform()) << "the loose coin went back and came out again";
}

TEST_F(PrefabSpawnerTest, InstanceMovedElsewhereIsLeftAlone) {
  PrefabSpawner* spawner = spawnerOf("coin.json");
  engine::Transform* moved = spawner->instance.get();
  engine::GameObject* elsewhere = create("Elsewhere");
  // The spawner still refers to the coin but no longer owns it as a child, so the next spawn must
  // neither release nor move it. With no free coin in the pool, the replacement is a new one,
  // Coin_1.
  moved->setParent(&elsewhere->transform());
  spawner->Spawn();
  EXPECT_EQ(moved->parent(), &elsewhere->transform());
  EXPECT_TRUE(moved->getComponent<PooledObject>()->Used());
  EXPECT_NE(spawner->instance.get(), moved);
  EXPECT_EQ(spawner->instance->gameObject().name(), "Coin_1");
}

TEST_F(PrefabSpawnerTest, PooledSpawnerReleasesItsChildAndSpawnsAgainOnReuse) {
  auto* holderTemplate = library.loadAs<PooledObject>("holder.json");
  PooledObject* holder = PoolsManager::InstantiatePrefab(holderTemplate, nullptr);
  // The holder is handed out inactive by default, so its spawner does its first spawn only on this
  // activation.
  holder->gameObject().setActive(true);
  auto* spawner = holder->getComponent<PrefabSpawner>();
  ASSERT_TRUE(spawner->instance);
  engine::Transform* child = spawner->instance.get();

  PoolsManager::ReleaseObject(&holder->gameObject());
  EXPECT_EQ(holder->transform().childCount(), 0);
  EXPECT_FALSE(child->getComponent<PooledObject>()->Used());
  // The reference is dropped on release, so the spawner does not hold on to a coin that the pool
  // may hand to someone else.
  EXPECT_FALSE(spawner->instance);

  // The holder is not activated this time, yet the coin is back at once: the respawn follows the
  // hand-out itself, not the active flag.
  EXPECT_EQ(PoolsManager::InstantiatePrefab(holderTemplate, nullptr), holder);
  EXPECT_EQ(spawner->instance.get(), child);
  EXPECT_EQ(holder->transform().childCount(), 1);
  EXPECT_EQ(coinPool().totalObjectsCount, 1);
}

TEST_F(PrefabSpawnerTest, RecursiveSpawnLeavesOneChildPerSpawner) {
  PrefabSpawner* top = spawnerOf("rack.json");  // rack -> holder -> coin, all pooled
  // Everything was already spawned on activation, so this repeats the spawn at each level. Old
  // instances have to go back to their pools first, or children would pile up.
  top->RecursiveSpawn();
  // Lets any deferred destruction finish, so that the child counts below are final.
  step();
  ASSERT_EQ(top->transform().childCount(), 1);
  engine::Transform& rack = *top->instance;
  ASSERT_EQ(rack.childCount(), 1);
  engine::Transform& holder = *rack.child(0);
  ASSERT_EQ(holder.childCount(), 1);
  EXPECT_EQ(holder.child(0)->gameObject().name(), "Coin_0");
  // One used coin after two rounds of spawning shows that the first round's coin was given back
  // and not left in use.
  EXPECT_EQ(coinPool().usedObjets.size(), 1u);
  EXPECT_TRUE(logs.records().empty());
}

TEST_F(PrefabSpawnerTest, WithoutPrefabNothingHappens) {
  engine::GameObject* go = create("Spawner");
  engine::GameObject* keep = create("Keep", &go->transform());
  auto* spawner = go->addComponent<PrefabSpawner>();
  // Neither the creation nor this explicit call may clean the children when there is no prefab to
  // put in their place.
  spawner->Spawn();
  // Destruction waits for the end of the frame, so Keep can be trusted to have survived only after
  // a step.
  step();
  EXPECT_TRUE(keep->alive());
  EXPECT_FALSE(spawner->instance);
  EXPECT_TRUE(logs.records().empty());
}

}  // namespace prefab_spawner_test
