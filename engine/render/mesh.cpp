/*
 * Keeps a mesh's bounds and revision in step with its arrays, both after editing and after
 * loading.
 */
#include "engine/render/mesh.h"

#include <glm/common.hpp>

#include "engine/core/reflection.h"

namespace engine {

// The revision rises even for an empty mesh, so MeshCache notices that change too.
void Mesh::markChanged() {
  ++revision_;
  if (positions.empty()) {
    boundsMin_ = boundsMax_ = glm::vec3(0.0f);
    return;
  }
  // Starting from a real vertex keeps the origin out of the bounds: x values 2 and 5 give 2 to 5,
  // not 0 to 5.
  boundsMin_ = boundsMax_ = positions.front();
  for (const glm::vec3& p : positions) {
    boundsMin_ = glm::min(boundsMin_, p);
    boundsMax_ = glm::max(boundsMax_, p);
  }
}

namespace {
const Reflect<Mesh, Asset> reflectMesh{"Mesh", [](auto& r) {
                                         r.field("positions", &Mesh::positions)
                                             .field("normals", &Mesh::normals)
                                             .field("uvs", &Mesh::uvs)
                                             .field("indices", &Mesh::indices)
                                             .afterRead([](Mesh& m) { m.markChanged(); });
                                       }};
}  // namespace

}  // namespace engine
