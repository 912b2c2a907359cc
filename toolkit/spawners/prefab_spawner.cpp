#include "toolkit/spawners/prefab_spawner.h"

#include <vector>

#include "engine/core/reflection.h"

namespace VORN::OndraToolkit {

namespace detail {

void recursiveSpawn(engine::GameObject& root) {
  if (auto* own = root.getComponent<PrefabSpawner>()) own->Spawn();
  // Taken after the spawn above. A spawner nested under several spawners is spawned once
  // per path that reaches it; each spawn cleans first, so one child remains.
  std::vector<PrefabSpawner*> found;
  root.getComponentsInChildren(found);
  const std::vector<engine::Ref<PrefabSpawner>> spawners(found.begin(), found.end());
  for (const engine::Ref<PrefabSpawner>& spawner : spawners)
    if (spawner && &spawner->gameObject() != &root) recursiveSpawn(spawner->gameObject());
}

}  // namespace detail

namespace {
const engine::Reflect<PrefabSpawner, engine::Component> reflectPrefabSpawner{
    "PrefabSpawner", [](auto& r) { r.field("prefab", &PrefabSpawner::prefab); }};
}  // namespace

}  // namespace VORN::OndraToolkit
