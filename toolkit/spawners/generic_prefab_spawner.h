#pragma once
// Keeps exactly one pooled instance of a template as a child of its own object: spawned at
// creation and each time its own pooled object is handed out again, given back to the pool
// when its own object is released. Pooled templates can so contain further pooled
// templates.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "toolkit/pooling/pooled_object_listener.h"
#include "toolkit/pooling/pools_manager.h"

namespace VORN::OndraToolkit {

namespace detail {
// Spawns the PrefabSpawner of root, then every PrefabSpawner below it (defined with
// PrefabSpawner).
void recursiveSpawn(engine::GameObject& root);
}  // namespace detail

template <typename T>
class GenericPrefabSpawner : public engine::Component, public PooledObjectListener {
 public:
  // Authored: the template to keep as child; none spawns nothing.
  engine::Ref<T> prefab;
  // The current child instance, or none.
  engine::Ref<T> instance;

  void awake() override { Spawn(); }

  // Cleans, then takes an instance from the pool, resets its placement and activates it.
  void Spawn() {
    if (!prefab) return;
    Clean();
    T* spawned = Pooling::PoolsManager::InstantiatePrefab<T>(prefab.get(), &transform(), glm::vec3(0.0f),
                                                             glm::quat(0.0f, 0.0f, 0.0f, 0.0f), false);
    instance = spawned;
    if (!spawned) return;
    engine::Transform& placed = spawned->transform();
    placed.setLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    placed.setLocalScale(glm::vec3(1.0f));
    spawned->gameObject().setActive(true);
    OnSpawned();
  }

  void OnRelease() override { Clean(); }
  void OnReset() override { Spawn(); }

  // Authoring aid: spawns this spawner and every PrefabSpawner below it.
  void RecursiveSpawn() { RecursiveSpawn(&gameObject()); }
  static void RecursiveSpawn(engine::GameObject* root) {
    if (root) detail::recursiveSpawn(*root);
  }

 protected:
  // Gives the instance back when it is still a child of this spawner (an instance moved
  // elsewhere stays referenced), then releases every direct child: pooled children go back
  // to their pools, any other child is destroyed.
  void Clean() {
    T* current = instance.get();
    if (current && current->transform().parent() == &transform()) {
      Pooling::PoolsManager::ReleaseObject(&current->gameObject());
      instance = nullptr;
    }
    // Releasing reparents the children: walk a copy.
    children_.clear();
    for (engine::Transform* child : transform().children()) children_.emplace_back(&child->gameObject());
    // Indexed, holding a copy of each handle: a release may run listeners that clean again.
    for (std::size_t i = 0; i < children_.size(); ++i) {
      const engine::Ref<engine::GameObject> child = children_[i];
      Pooling::PoolsManager::ReleaseObject(child.get());
    }
    children_.clear();
  }

  // Called after each spawn.
  virtual void OnSpawned() {}

 private:
  std::vector<engine::Ref<engine::GameObject>> children_;  // reused between cleans
};

}  // namespace VORN::OndraToolkit
