/*
 * Turns a formation template into live enemies, one copy at a time. Setup stores the manager and
 * works out the element cost of one spawn; from then on update asks CanSpawnNow each frame, and
 * Spawn makes, scales, places and launches a copy, then has its groups create their elements. The
 * count and time that Spawn records at its end are what the next CanSpawnNow tests.
 */
#include "game/swarm/swarm_spawner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/combat/hit_target.h"
#include "game/swarm/move_to_target.h"
#include "game/swarm/swarm_group.h"
#include "game/swarm/swarm_manager.h"
#include "game/swarm/swarm_shape.h"

void SwarmSpawner::Setup(SwarmManager* manager) {
  swarmManager = manager;
  elemToSpawn = 0;
  const SwarmShape* shape = shapeToSpawnPrefab.get();
  if (!shape) return;
  std::vector<SwarmGroup*> groups;
  shape->getComponentsInChildren(groups);
  // Summed wide and held far above any budget, so that a shape of oversized groups never
  // spawns and the budget test (count + elemToSpawn) cannot overflow.
  // The most a spawn can make once the level's count factor has rounded each group up.
  const float countFactor = manager ? manager->levelScaling.count : 1.0f;
  std::int64_t total = 0;
  // Each group rounds up by itself, so the sum can exceed the rounded total: two groups of 5 at
  // factor 1.5 cost 8 + 8 = 16, not 15.
  for (const SwarmGroup* group : groups)
    total += static_cast<std::int64_t>(std::ceil(static_cast<double>(group->initCount) * countFactor));
  elemToSpawn = static_cast<int>(std::min<std::int64_t>(total, std::numeric_limits<int>::max() / 2));
}

void SwarmSpawner::update() {
  if (CanSpawnNow()) Spawn();
}

bool SwarmSpawner::CanSpawnNow() {
  if (!started_) return false;
  // A limit of 0 refuses every spawn; a negative one skips this test.
  if (spawnMaxCount >= 0 && spawnedCount >= spawnMaxCount) return false;
  // Strictly greater, so even with a delay of 0 the clock must move on between two spawns.
  if (!(engine::Time::time() - lastSpawnTime > spawnDelay)) return false;
  SwarmManager* manager = swarmManager.get();
  return manager && shapeToSpawnPrefab && manager->CanSpawn(elemToSpawn);
}

void SwarmSpawner::Spawn() {
  engine::Transform* parent = transform().parent();
  SwarmShape* shape = engine::instantiate(*shapeToSpawnPrefab, parent);
  const glm::vec3 origin = spawnPos ? spawnPos->position() : transform().position();
  // The scaling goes onto the new copy, so it does not build up in the template, and comes before
  // the groups spawn below.
  if (const SwarmManager* manager = swarmManager.get()) manager->levelScaling.ApplyTo(shape->gameObject());
  shape->transform().setPosition(origin);
  // The shape faces against the spawner: a spawner looking along (0, 0, 1) sends it out along (0,
  // 0, -1).
  shape->transform().setForward(-transform().forward());
  MoveToTarget* mover = moveToTarget.get();
  shape->SetTarget(mover ? mover->Target() : nullptr);
  shape->Go();
  groups_.clear();
  shape->getComponentsInChildren(groups_);
  for (SwarmGroup* group : groups_) group->Spawn(swarmManager.get(), parent, origin);
  ++spawnedCount;
  // A refused spawn never gets here, so it uses up neither the limit nor the delay.
  lastSpawnTime = engine::Time::time();
}

namespace {
const engine::Reflect<SwarmSpawner, CoreBehaviour> reflectSwarmSpawner{
    "SwarmSpawner", [](auto& r) {
      r.field("shapeToSpawnPrefab", &SwarmSpawner::shapeToSpawnPrefab)
          .field("moveToTarget", &SwarmSpawner::moveToTarget)
          .field("hitTarget", &SwarmSpawner::hitTarget)
          .field("spawnPos", &SwarmSpawner::spawnPos)
          .field("spawnDelay", &SwarmSpawner::spawnDelay, engine::FieldRule::NonNegative)
          .field("spawnMaxCount", &SwarmSpawner::spawnMaxCount);
    }};
}  // namespace
