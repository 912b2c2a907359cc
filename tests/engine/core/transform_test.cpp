// Transforms: pose writes mark what depends on them (leaf or subtree), the store records
// what changed by slot and resolves reads on demand, and transforms come from an arena
// whose blocks are reused.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <set>
#include <vector>

#include "engine/core/block_arena.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/math/conventions.h"

namespace {

float distance(const glm::vec3& a, const glm::vec3& b) { return glm::distance(a, b); }

constexpr auto kChannel = engine::TransformStore::kPhysicsChannel;
bool changed(const engine::Transform& t) { return t.store().changed(t.storeSlot(), kChannel); }
void clearChange(const engine::Transform& t) { t.store().clearChange(t.storeSlot(), kChannel); }
// The slots the channel records as changed, its bits cleared.
std::vector<int> takeChanges(engine::TransformStore& store) {
  std::vector<int> slots;
  store.takeChanges(kChannel, [&](int slot) { slots.push_back(slot); });
  return slots;
}

TEST(TransformTest, PoseWritesReachTheWorldValuesOfTheNodeAndItsSubtree) {
  engine::Scene scene;
  engine::GameObject* root = scene.createObject("Root");
  engine::GameObject* child = scene.createObject("Child", &root->transform());
  engine::GameObject* leaf = scene.createObject("Leaf", &child->transform());
  child->transform().setLocalPosition({1, 0, 0});
  leaf->transform().setLocalPosition({0, 0, 2});
  EXPECT_LT(distance(leaf->transform().position(), {1, 0, 2}), 1e-6f);
  for (engine::Transform* t : {&root->transform(), &child->transform(), &leaf->transform()}) clearChange(*t);

  // A leaf: only its own values change.
  leaf->transform().setLocalPositionAndRotation({0, 1, 2}, engine::eulerToQuat({0, 90, 0}));
  EXPECT_TRUE(changed(leaf->transform()));
  EXPECT_FALSE(changed(child->transform()));
  EXPECT_LT(distance(leaf->transform().position(), {1, 1, 2}), 1e-6f);
  EXPECT_LT(distance(leaf->transform().forward(), {1, 0, 0}), 1e-6f);

  // A node with children: the whole subtree is stale, even after it was read.
  clearChange(leaf->transform());
  root->transform().setLocalPositionAndRotation({0, 5, 0}, engine::eulerToQuat({0, 180, 0}));
  EXPECT_TRUE(changed(child->transform()));
  EXPECT_TRUE(changed(leaf->transform()));
  EXPECT_LT(distance(child->transform().position(), {-1, 5, 0}), 1e-5f);
  EXPECT_LT(distance(leaf->transform().position(), {-1, 6, -2}), 1e-5f);
  EXPECT_LT(distance(leaf->transform().forward(), {-1, 0, 0}), 1e-5f);
  root->transform().setLocalPosition({0, 0, 0});
  EXPECT_LT(distance(leaf->transform().position(), {-1, 1, -2}), 1e-5f);
}

TEST(TransformTest, ObjectsCreatedAfterOthersWereDestroyedGetFreshTransforms) {
  engine::Scene scene;
  engine::GameObject* parent = scene.createObject("Parent");
  parent->transform().setPosition({0, 3, 0});
  for (int round = 0; round < 3; ++round) {
    std::vector<engine::GameObject*> objects;
    for (int i = 0; i < 600; ++i) {
      engine::GameObject* object = scene.createObject("Item", &parent->transform());
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&object->transform()) % alignof(engine::Transform), 0u);
      EXPECT_EQ(object->transform().localPosition(), glm::vec3(0.0f)) << "no leftovers of a freed transform";
      EXPECT_EQ(object->transform().childCount(), 0);
      object->transform().setLocalPosition({float(i), 0, 0});
      objects.push_back(object);
    }
    for (int i = 0; i < 600; ++i) EXPECT_LT(distance(objects[i]->transform().position(), {float(i), 3, 0}), 1e-5f) << i;
    for (engine::GameObject* object : objects) scene.destroyImmediate(object);
    scene.step(0.0);  // frees the destroyed objects
    EXPECT_EQ(parent->transform().childCount(), 0);
  }
}

// The change record holds a transform's own writes every time, and an ancestor's change
// once until the world values are read; every read between flushes is exact.
TEST(TransformStoreTest, TheChangeRecordHoldsChangesAndReadsResolveOnDemand) {
  engine::Scene scene;
  engine::TransformStore& store = scene.transforms();
  engine::Transform& root = scene.createObject("Root")->transform();
  engine::Transform& leaf = scene.createObject("Leaf", &root)->transform();
  leaf.setLocalPosition({0, 0, 1});
  store.flush();
  takeChanges(store);
  const std::vector<int> leafOnly{leaf.storeSlot()};

  root.setLocalPositionAndRotation({5, 0, 0}, engine::eulerToQuat({0, 90, 0}));
  clearChange(root);
  EXPECT_EQ(takeChanges(store), leafOnly) << "an ancestor's change";
  EXPECT_LT(distance(leaf.position(), {6, 0, 0}), 1e-5f) << "read before any flush";
  root.setLocalPosition({7, 0, 0});
  clearChange(root);
  EXPECT_EQ(takeChanges(store), leafOnly) << "recorded again once the leaf was read";
  leaf.setLocalPosition({0, 0, 2});
  leaf.setLocalPosition({0, 0, 3});
  EXPECT_EQ(takeChanges(store), leafOnly) << "own writes, recorded once";
  EXPECT_TRUE(takeChanges(store).empty());
  store.flush();
  EXPECT_EQ(store.pendingCount(), 0);
  EXPECT_LT(distance(leaf.position(), {10, 0, 0}), 1e-5f);
  EXPECT_LT(distance(leaf.forward(), {1, 0, 0}), 1e-5f);
}

// A consumer writing with its own channel quiet never reads its writes back, while the
// others see them; a write of other code after it is recorded for it too.
TEST(TransformStoreTest, AQuietWriteLeavesOnlyTheWritersBitAsItWas) {
  engine::Scene scene;
  engine::TransformStore& store = scene.transforms();
  engine::Transform& element = scene.createObject("Element")->transform();
  engine::Transform& body = scene.createObject("Body", &element)->transform();
  body.setLocalPosition({0, 1, 0});
  constexpr auto motion = engine::TransformStore::kMotionChannel;
  store.flush();  // a consumer clears its bits as it reads the world values
  for (const engine::Transform* t : {&element, &body}) {
    store.clearChange(t->storeSlot(), motion);
    store.clearChange(t->storeSlot(), kChannel);
  }
  store.writeLocalPose(element.storeSlot(), {1, 0, 0}, engine::eulerToQuat({0, 90, 0}), motion);
  EXPECT_FALSE(store.changed(element.storeSlot(), motion));
  EXPECT_TRUE(changed(element));
  EXPECT_TRUE(changed(body)) << "the subtree follows";
  EXPECT_LT(distance(body.position(), {1, 1, 0}), 1e-5f);
  EXPECT_LT(distance(body.forward(), {1, 0, 0}), 1e-5f);
  element.setLocalPosition({100, 0, 0});
  EXPECT_TRUE(store.changed(element.storeSlot(), motion)) << "a write of other code, while the slot is dirty";
}

// A slot's stamp changes with its owner, its parent and its scale, and with nothing else.
TEST(TransformStoreTest, AStampChangesWithTheSlotsOwnerParentAndScaleOnly) {
  engine::Scene scene;
  engine::TransformStore& store = scene.transforms();
  engine::Transform& parent = scene.createObject("Parent")->transform();
  engine::GameObject* object = scene.createObject("Object");
  engine::Transform& t = object->transform();
  const int slot = t.storeSlot();
  std::uint32_t last = store.stamp(slot);
  const auto changedNow = [&] {
    const std::uint32_t now = store.stamp(slot);
    const bool changed = now != last;
    last = now;
    return changed;
  };
  EXPECT_NE(last, 0u);
  t.setLocalPositionAndRotation({1, 2, 3}, engine::eulerToQuat({0, 90, 0}));
  store.writeLocalPose(slot, {4, 5, 6}, engine::eulerToQuat({0, 45, 0}), engine::TransformStore::kMotionChannel);
  parent.setLocalScale(glm::vec3(2.0f));
  EXPECT_FALSE(changedNow()) << "pose writes, and another slot's scale";
  t.setLocalScale(glm::vec3(3.0f));
  EXPECT_TRUE(changedNow()) << "scale";
  t.setParent(&parent);
  EXPECT_TRUE(changedNow()) << "a parent";
  t.setParent(nullptr);
  EXPECT_TRUE(changedNow()) << "no parent";
  scene.destroyImmediate(object);
  scene.step(0.0);  // frees the destroyed object
  EXPECT_TRUE(changedNow()) << "released";
  EXPECT_EQ(scene.createObject("Next")->transform().storeSlot(), slot);
  EXPECT_TRUE(changedNow()) << "a new owner";
}

// Listed children before their parents still come out right: a flush resolves parents first.
TEST(TransformStoreTest, AFlushComputesParentsBeforeChildrenWhateverTheWriteOrder) {
  engine::Scene scene;
  engine::Transform& a = scene.createObject("A")->transform();
  engine::Transform& b = scene.createObject("B", &a)->transform();
  engine::Transform& c = scene.createObject("C", &b)->transform();
  scene.transforms().flush();
  c.setLocalPosition({0, 0, 1});
  b.setLocalScale({2, 2, 2});
  a.setLocalPositionAndRotation({1, 0, 0}, engine::eulerToQuat({0, 90, 0}));
  scene.transforms().flush();
  EXPECT_LT(distance(c.position(), {3, 0, 0}), 1e-5f);
  EXPECT_LT(distance(c.transformPoint({0, 0, 1}), {5, 0, 0}), 1e-5f);
  EXPECT_LT(distance(glm::vec3(c.localToWorldMatrix()[3]), {3, 0, 0}), 1e-5f);
  EXPECT_LT(distance(c.lossyScale(), {2, 2, 2}), 1e-6f);
}

// An object parented into another scene's hierarchy takes its subtree's poses along to
// that scene's store, where the move is recorded as a change; its old slots are given back.
TEST(TransformStoreTest, ObjectsMovedToAnotherSceneTakeTheirPosesAlong) {
  engine::Scene first;
  engine::Scene second;
  engine::Transform& mover = first.createObject("Mover")->transform();
  engine::Transform& child = first.createObject("Child", &mover)->transform();
  mover.setLocalPosition({1, 2, 3});
  child.setLocalPosition({0, 1, 0});
  engine::Transform& anchor = second.createObject("Anchor")->transform();
  anchor.setLocalPosition({10, 0, 0});
  takeChanges(second.transforms());
  const int before = first.transforms().size();

  mover.setParent(&anchor);
  EXPECT_EQ(&child.store(), &second.transforms());
  EXPECT_EQ(first.transforms().size(), before - 2);
  EXPECT_LT(distance(child.position(), {1, 3, 3}), 1e-5f) << "the world pose stays";
  EXPECT_TRUE(changed(child)) << "the move counts as a change";
  takeChanges(second.transforms());
  anchor.setLocalPosition({20, 0, 0});
  EXPECT_TRUE(changed(child)) << "the new store's links reach the moved subtree";
  EXPECT_LT(distance(child.position(), {11, 3, 3}), 1e-5f);
}

TEST(BlockArenaTest, BlocksAreAlignedDistinctAndReused) {
  engine::BlockArena arena(40, 64);
  std::set<void*> blocks;
  for (int i = 0; i < 1000; ++i) {
    void* block = arena.allocate();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u);
    EXPECT_TRUE(blocks.insert(block).second) << "handed out twice";
  }
  void* freed = *blocks.begin();
  arena.release(freed);
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(arena.allocate(), freed) << "a freed block is reused first";
#else
  blocks.erase(freed);
#endif
  for (void* block : blocks) arena.release(block);
}

struct Pooled : engine::ArenaAllocated<Pooled> {
  virtual ~Pooled() = default;
  double payload[5] = {};
};
struct Grown : Pooled {
  double more[20] = {};
};

// A derived type is bigger than the arena's blocks: it must get and give back a heap block
// (the sanitizer build sees an overflow or a bad free otherwise).
TEST(BlockArenaTest, AnArenaTypeReusesItsBlocksAndADerivedTypeUsesTheHeap) {
  Pooled* first = new Pooled;
  Pooled* grown = new Grown;
  delete first;
  delete grown;
  Pooled* again = new Pooled;
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(again, first) << "the freed block is reused first, and the heap block never enters the arena";
#endif
  delete again;
}

}  // namespace
