/*
 * Moves template copies between waiting and handed-out lists, with one Pool per template. The
 * static entry points use the manager's pools when they can and otherwise create or destroy
 * plainly. GetObjectFromPrefab tries the free list, then the spares made by Reserve, then a new
 * copy; ReleaseObject puts the object back at the end of the free list. A handed-out object's
 * usedSlot_ must match its index in usedObjets, so the two change together. AwakeInstance empties
 * the pools before preloading them.
 */
#include "toolkit/pooling/pools_manager.h"

#include <string>

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "toolkit/pooling/spare_copy.h"

namespace VORN::OndraToolkit::Pooling {
namespace {

void addUsed(PoolsManager::Pool& pool, PooledObject& obj, int& slot) {
  // Read before the append, so it is the new entry's index: with 3 objects handed out, the next
  // gets slot 3.
  slot = static_cast<int>(pool.usedObjets.size());
  pool.usedObjets.emplace_back(&obj);
}

// The first free object still alive; entries destroyed from outside are dropped.
PooledObject* takeFree(PoolsManager::Pool& pool) {
  while (!pool.freeObjects.empty()) {
    PooledObject* obj = pool.freeObjects.front().get();
    pool.freeObjects.erase(pool.freeObjects.begin());
    if (obj) return obj;
  }
  return nullptr;
}

// The all-zero quaternion (the callers' default) has no inverse: world-space writes under
// it would turn into NaN. It places the object as the identity rotation does.
glm::quat placeable(const glm::quat& rotation) {
  // The test is on the squared length, so a rotation shorter than about 1e-6 becomes the identity.
  // A NaN component fails the comparison and ends there too; other rotations pass unchanged, not
  // normalised.
  return glm::dot(rotation, rotation) > 1e-12f ? rotation : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Objects of the asset space (templates) belong to the content library: never destroyed here.
void destroyDeferred(engine::GameObject& go) {
  if (engine::Scene* scene = go.scene()) scene->destroy(&go);
}

}  // namespace

engine::GameObject* PoolsManager::InstantiateObject(engine::GameObject& prefab, engine::Transform* parent,
                                                    glm::vec3 position, glm::quat rotation, bool startActive) {
  if (engine::Application::isPlaying())
    if (PooledObject* pooled = prefab.getComponent<PooledObject>()) {
      if (PoolsManager* manager = Instance().get())
        return &manager->GetObjectFromPrefab(*pooled, parent, position, rotation, startActive)->gameObject();
      engine::logWarning("Trying to instantiate a pooled object whereas ther is no PoolsManager in the scene");
    }
  engine::GameObject* made = engine::instantiate(prefab, parent);
  made->transform().setLocalPositionAndRotation(position, placeable(rotation));
  made->setActive(startActive);
  return made;
}

void PoolsManager::ReleaseObject(engine::GameObject* obj) {
  if (!obj || !obj->alive()) return;
  PooledObject* pooled = obj->getComponent<PooledObject>();
  PoolsManager* manager = Instance().get();
  // Without the id test, an object made without a manager would only draw the "no pool found"
  // warning and stay alive instead of being destroyed below.
  if (pooled && manager && pooled->PoolId() != -1) return manager->ReleaseObject(pooled);
  if (engine::Application::isPlaying()) return destroyDeferred(*obj);
  if (engine::Scene* scene = obj->scene()) scene->destroyImmediate(obj);
}

void PoolsManager::ReleasePooledObject(PooledObject* pooledObject) {
  if (!pooledObject || !pooledObject->alive()) return;
  PoolsManager* manager = Instance().get();
  if (manager && pooledObject->PoolId() != -1) return manager->ReleaseObject(pooledObject);
  destroyDeferred(pooledObject->gameObject());
}

void PoolsManager::ReleaseAllPooledChildren(engine::Transform* parent) {
  if (!parent) return;
  // The list is gathered before the first release, because releasing moves objects out of this
  // hierarchy. Objects with pool id -1 start as used, so they are visited too and are destroyed.
  std::vector<PooledObject*> found;
  parent->gameObject().getComponentsInChildren(found, true);
  // Releasing one object may release others (a spawner hands its child back): Used() is
  // read at each visit. Memory of destroyed objects lasts until the end of the frame.
  for (PooledObject* pooled : found)
    if (pooled->alive() && pooled->Used()) ReleasePooledObject(pooled);
}

engine::Routine PoolsManager::DelayReleaseObject(engine::Ref<engine::GameObject> go, float delay) {
  co_await engine::waitSeconds(delay);
  // An object destroyed during the wait leaves the handle null, and ReleaseObject then does
  // nothing.
  ReleaseObject(go.get());
  co_await engine::nextFrame();
}

void PoolsManager::AwakeInstance() {
  pools.clear();
  poolOrder_.clear();
  for (std::size_t i = 0; i < preloadPrefabs.size(); ++i) {
    PooledObject* prefab = preloadPrefabs[i].prefab.get();
    if (!prefab) continue;
    // Entries naming the same template share one pool and add up: counts 3 and 2 give 5 waiting
    // objects. A count of 0 still creates the pool.
    GrowPool(FindOrCreatePool(*prefab), *prefab, preloadPrefabs[i].preloadCount);
  }
}

void PoolsManager::SaveCurrentToPreloading() {
  preloadPrefabs.clear();
  // poolOrder_ gives the order, since the unordered_map has none. Spares not yet handed out are
  // not in totalObjectsCount, so they do not enter the preload list.
  for (int id : poolOrder_) {
    const Pool& pool = pools.at(id);
    preloadPrefabs.push_back({pool.prefab, pool.totalObjectsCount});
  }
}

PoolsManager::Pool& PoolsManager::FindOrCreatePool(PooledObject& prefab) {
  const int id = prefab.gameObject().instanceId();
  if (auto it = pools.find(id); it != pools.end()) return it->second;
  // References to unordered_map elements survive later insertions, so a caller's Pool& stays valid
  // when creating a copy adds other pools.
  Pool& pool = pools[id];
  pool.id = id;
  pool.prefab = &prefab;
  poolOrder_.push_back(id);
  return pool;
}

PooledObject* PoolsManager::GetObjectFromPrefab(PooledObject& prefab, engine::Transform* parent, glm::vec3 position,
                                                glm::quat rotation, bool startActive) {
  Pool& pool = FindOrCreatePool(prefab);
  PooledObject* obj = takeFree(pool);
  if (!obj) obj = TakeSpare(pool);
  if (!obj) {
    obj = InstantiateObjectForPool(pool, prefab, parent, startActive);
  } else {
    addUsed(pool, *obj, obj->usedSlot_);
    obj->transform().setParent(parent, false);
  }
  obj->transform().setLocalPositionAndRotation(position, placeable(rotation));
  obj->gameObject().setActive(startActive);
  // Use comes last, so OnReset listeners find the object already placed, parented and in its
  // requested active state.
  obj->Use();
  return obj;
}

PooledObject* PoolsManager::InstantiateObjectForPool(Pool& pool, PooledObject& prefab, engine::Transform* parent,
                                                     bool startActive) {
  // The instance is born in the requested state, so its creation hooks run only when it
  // starts active.
  engine::GameObject& tmpl = prefab.gameObject();
  const bool templateActive = tmpl.activeSelf();
  if (templateActive != startActive) tmpl.setActive(startActive);
  PooledObject* obj = engine::instantiate(prefab, parent);
  if (templateActive != startActive) tmpl.setActive(templateActive);
  obj->poolId = pool.id;
  obj->gameObject().setName(tmpl.name() + "_" + std::to_string(pool.totalObjectsCount));
  addUsed(pool, *obj, obj->usedSlot_);
  ++pool.totalObjectsCount;
  return obj;
}

void PoolsManager::GrowPool(Pool& pool, PooledObject& prefab, int num) {
  for (int i = 0; i < num; ++i) {
    PooledObject* obj = InstantiateObjectForPool(pool, prefab, poolsContainer.get(), false);
    SizeParticleBuffers(obj->gameObject());
    // A new copy counts as used from birth, which is why ReleaseObject accepts it; its listeners
    // therefore get OnRelease without an OnReset before it.
    ReleaseObject(obj);
  }
}

void PoolsManager::Reserve(PooledObject& prefab, int count) {
  engine::Transform* holder = poolsContainer.get();
  if (!holder) return;
  Pool& pool = FindOrCreatePool(prefab);
  std::erase_if(pool.spareObjects, [](const engine::Ref<PooledObject>& obj) { return !obj; });
  // Handed out, then free again: the lists that hold them grow now.
  pool.usedObjets.reserve(static_cast<std::size_t>(count));
  pool.freeObjects.reserve(static_cast<std::size_t>(count));
  // Born inactive, as free objects wait: nothing of a spare awakes before it is handed out.
  engine::GameObject& tmpl = prefab.gameObject();
  const bool templateActive = tmpl.activeSelf();
  tmpl.setActive(false);
  // With count 10, 4 free objects and 3 spares, the loop makes 3 more copies.
  for (int waiting = static_cast<int>(pool.freeObjects.size() + pool.spareObjects.size()); waiting < count; ++waiting) {
    engine::GameObject* copy = MakeSpareCopy(tmpl, *holder);
    // Named now with the number it takes when handed out (spares go first in, first out).
    const int number = pool.totalObjectsCount + static_cast<int>(pool.spareObjects.size());
    copy->setName(tmpl.name() + "_" + std::to_string(number));
    pool.spareObjects.emplace_back(copy->getComponent<PooledObject>());
  }
  tmpl.setActive(templateActive);
}

PooledObject* PoolsManager::TakeSpare(Pool& pool) {
  while (!pool.spareObjects.empty()) {
    PooledObject* obj = pool.spareObjects.front().get();
    pool.spareObjects.erase(pool.spareObjects.begin());
    if (!obj) continue;
    RedrawCreationSeeds(obj->gameObject());
    // A spare carries pool id -1 until now, so one destroyed while waiting logs no warning from
    // onDestroy.
    obj->poolId = pool.id;
    ++pool.totalObjectsCount;
    return obj;
  }
  return nullptr;
}

void PoolsManager::ReleaseObject(PooledObject* pooledObject) {
  // A second release would put the object in the free list twice, and two callers could then be
  // given the same object.
  if (!pooledObject->Used()) {
    engine::logWarning("Releasing a non used object", &pooledObject->gameObject());
    return;
  }
  auto it = pools.find(pooledObject->PoolId());
  if (it == pools.end()) {
    engine::logWarning("Releasing used object but no pool found", &pooledObject->gameObject());
    return;
  }
  Pool& pool = it->second;
  const int slot = pooledObject->usedSlot_;
  if (slot >= 0 && slot < static_cast<int>(pool.usedObjets.size()) && pool.usedObjets[slot] == pooledObject) {
    // The last entry fills the gap, so nothing shifts: releasing A from [A, B, C] leaves [C, B],
    // and C's slot becomes 0. When the object is itself the last entry, the next line writes its
    // own slot again, so usedSlot_ is reset to -1 only afterwards.
    pool.usedObjets[slot] = pool.usedObjets.back();
    if (PooledObject* moved = pool.usedObjets[slot].get()) moved->usedSlot_ = slot;
    pool.usedObjets.pop_back();
  }
  pooledObject->usedSlot_ = -1;
  pool.freeObjects.emplace_back(pooledObject);
  pooledObject->gameObject().setActive(false);
  pooledObject->transform().setParent(poolsContainer.get(), false);
  pooledObject->Release();
}

void PoolsManager::Clear() {
  // The pools and poolOrder_ stay, and numbering restarts at 0. A second call, as when destruction
  // follows quitting, finds the lists empty.
  for (auto& [id, pool] : pools) {
    for (auto* list : {&pool.freeObjects, &pool.usedObjets, &pool.spareObjects})
      for (const engine::Ref<PooledObject>& ref : *list)
        if (PooledObject* obj = ref.get()) {
          // Pool id first, so the object's own destruction does not warn.
          obj->poolId = -1;
          obj->usedSlot_ = -1;
          destroyDeferred(obj->gameObject());
        }
    pool.totalObjectsCount = 0;
    pool.freeObjects.clear();
    pool.usedObjets.clear();
    pool.spareObjects.clear();
  }
}

namespace {
const engine::Reflect<PoolsManager::PreloadPrefab> reflectPreloadPrefab{
    "PoolsManager.PreloadPrefab", [](auto& r) {
      r.field("prefab", &PoolsManager::PreloadPrefab::prefab)
          .field("preloadCount", &PoolsManager::PreloadPrefab::preloadCount);
    }};
// The pools map is left out: AwakeInstance rebuilds it from preloadPrefabs and later requests add
// to it.
const engine::Reflect<PoolsManager, engine::Component> reflectPoolsManager{
    "PoolsManager", [](auto& r) {
      r.field("poolsContainer", &PoolsManager::poolsContainer)
          .field("preloadPrefabs", &PoolsManager::preloadPrefabs)
          .operation("SaveCurrentToPreloading", &PoolsManager::SaveCurrentToPreloading);
    }};
}  // namespace

}  // namespace VORN::OndraToolkit::Pooling
