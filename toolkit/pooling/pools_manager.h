#pragma once
// One pool of reusable scene objects per template. A template takes part when its root
// object carries a PooledObject. The manager preloads pools at creation, hands out free
// objects first in, first out, takes them back on release and destroys everything on quit
// and when it goes away.
//
// The static entry points work with or without a manager in the scene: without one (or for
// an object that is not pooled) they fall back to plain creation and destruction.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/system/application.h"
#include "toolkit/pooling/pooled_object.h"
#include "toolkit/singletons/unique_instance.h"

namespace VORN::OndraToolkit::Pooling {

class PoolsManager : public UniqueInstance<PoolsManager> {
 public:
  struct PreloadPrefab {
    engine::Ref<PooledObject> prefab;  // the template
    int preloadCount = 0;
  };

  struct Pool {
    int id = -1;
    engine::Ref<PooledObject> prefab;
    std::vector<engine::Ref<PooledObject>> freeObjects;  // oldest release first
    // Handed-out objects. Each object knows its index here, so adding and removing are
    // constant time and, once the list has grown, allocate nothing.
    std::vector<engine::Ref<PooledObject>> usedObjets;
    // Made ahead while a level loads (see spare_copy.h), never handed out: used when the free
    // list is empty, in place of a new object. Named and counted when handed out.
    std::vector<engine::Ref<PooledObject>> spareObjects;
    int totalObjectsCount = 0;  // objects created since the last clear; next name suffix
  };

  // Authored.
  engine::Ref<engine::Transform> poolsContainer;  // parent of every free object
  std::vector<PreloadPrefab> preloadPrefabs;

  std::unordered_map<int, Pool> pools;  // by pool id: the template object's instance id

  // A new or reused instance of the template under parent, placed at the local position
  // and rotation, with its active flag set to startActive. Pooled templates come from the
  // pool while the application runs; without a manager they log a warning and, like
  // templates that are not pooled, are instantiated plainly. The default rotation is the
  // all-zero quaternion; a rotation that cannot be normalised is placed as the identity, so
  // no NaN reaches the transforms below it.
  template <typename T>
  static T* InstantiatePrefab(T* prefab, engine::Transform* parent, glm::vec3 position = glm::vec3(0.0f),
                              glm::quat rotation = glm::quat(0.0f, 0.0f, 0.0f, 0.0f), bool startActive = false) {
    if (!prefab) return nullptr;
    engine::GameObject* made = InstantiateObject(prefab->gameObject(), parent, position, rotation, startActive);
    return made ? made->getComponent<T>() : nullptr;
  }

  // Back to its pool when the object is pooled and a manager exists; otherwise destroyed
  // (at the end of the frame while the application runs, at once otherwise).
  static void ReleaseObject(engine::GameObject* obj);
  // Back to its pool when pooled and a manager exists; otherwise its object is destroyed at
  // the end of the frame.
  static void ReleasePooledObject(PooledObject* pooledObject);
  // Every handed-out PooledObject in parent's hierarchy (parent included, inactive objects
  // included, parent before children) goes through ReleasePooledObject.
  static void ReleaseAllPooledChildren(engine::Transform* parent);
  // A timed sequence for the caller to start on one of its components: waits delay seconds
  // of game time, releases the object, waits one more frame.
  static engine::Routine DelayReleaseObject(engine::Ref<engine::GameObject> go, float delay);

  // The current pool sizes, in pool creation order, become the preload list.
  void SaveCurrentToPreloading();
  // While a level loads: spare objects of the template's pool made until count objects
  // wait, free or spare. The run's random draws are left as they were.
  void Reserve(PooledObject& prefab, int count);

  // An object of the template's pool, created when the free list is empty.
  PooledObject* GetObjectFromPrefab(PooledObject& prefab, engine::Transform* parent, glm::vec3 position,
                                    glm::quat rotation, bool startActive);
  // Puts a handed-out object back into its free list: inactive, under poolsContainer.
  void ReleaseObject(PooledObject* pooledObject);
  // Destroys every pooled object, free or handed out; the pools stay, empty.
  void Clear();

  void onApplicationQuit() override { Clear(); }
  void onDestroy() override { Clear(); }

 protected:
  void AwakeInstance() override;

 private:
  static engine::GameObject* InstantiateObject(engine::GameObject& prefab, engine::Transform* parent,
                                               glm::vec3 position, glm::quat rotation, bool startActive);

  Pool& FindOrCreatePool(PooledObject& prefab);
  PooledObject* InstantiateObjectForPool(Pool& pool, PooledObject& prefab, engine::Transform* parent, bool startActive);
  void GrowPool(Pool& pool, PooledObject& prefab, int num);
  PooledObject* TakeSpare(Pool& pool);  // its pool id set, not yet handed out

  std::vector<int> poolOrder_;  // pool ids in creation order
};

}  // namespace VORN::OndraToolkit::Pooling
