#pragma once
// Physics queries on the current scene's query world (see physics_world.h for the rules
// of membership, synchronisation and results).

#include <cstdint>
#include <glm/vec3.hpp>
#include "engine/core/scene_flag.h"
#include "engine/math/conventions.h"
#include "engine/physics/physics_world.h"

namespace engine {

class Collider;

class Physics {
 public:
  static constexpr std::uint32_t kAllLayers = 0xffffffffu;

  // On: every query first syncs the world, so it sees the transforms as they are now.
  // Off: transform changes reach queries only at the sync after each physics step or at
  // syncTransforms(). A setting of each scene (on in a new one).
  struct AutoSyncTag;
  static inline SceneFlag<AutoSyncTag, true> autoSyncTransforms;

  static void syncTransforms();

  static int overlapSphere(const glm::vec3& center, float radius, Collider** results, int capacity,
                           std::uint32_t layerMask = kAllLayers);
  static int sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                        RaycastHit* hits, int capacity, std::uint32_t layerMask = kAllLayers);
  static bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, std::uint32_t layerMask = kAllLayers);
};

}  // namespace engine
