/*
 * Forwards the static physics queries to the query world of the current scene. Each query gets its
 * world from queryWorld(), which may sync it first, and passes its arguments on unchanged. Without
 * a scene or a world, the counting queries return 0, raycast() returns false, and the caller's
 * outputs are left as they were.
 */
#include "engine/physics/physics.h"

#include "engine/core/scene.h"

namespace engine {
namespace {

// The current scene's world, or nullptr while no collider ever joined it.
PhysicsWorld* currentWorld() {
  Scene* scene = Scene::current();
  return scene ? scene->findSubsystem<PhysicsWorld>() : nullptr;
}

// The current scene's world, synced first when automatic synchronisation is on.
PhysicsWorld* queryWorld() {
  PhysicsWorld* world = currentWorld();
  if (world && Physics::autoSyncTransforms) world->syncTransforms();
  return world;
}

}  // namespace

void Physics::syncTransforms() {
  // Takes currentWorld() rather than queryWorld(), so it syncs whatever the automatic setting is,
  // and only once.
  if (PhysicsWorld* world = currentWorld()) world->syncTransforms();
}

int Physics::overlapSphere(const glm::vec3& center, float radius, Collider** results, int capacity,
                           std::uint32_t layerMask) {
  PhysicsWorld* world = queryWorld();
  return world ? world->overlapSphere(center, radius, results, capacity, layerMask) : 0;
}

int Physics::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                        RaycastHit* hits, int capacity, std::uint32_t layerMask) {
  PhysicsWorld* world = queryWorld();
  return world ? world->sphereCast(origin, radius, direction, maxDistance, hits, capacity, layerMask) : 0;
}

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask) {
  PhysicsWorld* world = queryWorld();
  return world && world->raycast(origin, direction, hit, maxDistance, layerMask);
}

}  // namespace engine
