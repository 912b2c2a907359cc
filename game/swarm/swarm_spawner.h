#pragma once
// A hittable enemy that keeps releasing instances of a shape template at its spawn point,
// at most once per frame, within its spawn delay, its spawn limit and the manager's
// element budget, for as long as it is enabled. A spawn refused by the budget is retried
// every frame. What it has spawned lives under its parent and outlives it.

#include <limits>
#include <vector>

#include "engine/core/object.h"
#include "game/core/core_behaviour.h"

class HitTarget;
class MoveToTarget;
class SwarmGroup;
class SwarmManager;
class SwarmShape;
namespace engine {
class Transform;
}

class SwarmSpawner : public CoreBehaviour {
 public:
  // Authored.
  engine::Ref<SwarmShape> shapeToSpawnPrefab;
  engine::Ref<MoveToTarget> moveToTarget;
  engine::Ref<HitTarget> hitTarget;
  engine::Ref<engine::Transform> spawnPos;
  float spawnDelay = 0;
  int spawnMaxCount = 0;  // negative: unlimited

  // Run time.
  engine::Ref<SwarmManager> swarmManager;
  int spawnedCount = 0;
  float lastSpawnTime = std::numeric_limits<float>::lowest();  // lets the first spawn happen at once
  int elemToSpawn = 0;

  bool Started() const { return started_; }
  void SetStarted(bool started) { started_ = started; }

  // Stores the manager and counts the elements one spawn creates.
  void Setup(SwarmManager* manager);

  void update() override;

 private:
  bool CanSpawnNow();
  void Spawn();

  bool started_ = false;
  std::vector<SwarmGroup*> groups_;  // of the shape being spawned, kept between spawns
};
