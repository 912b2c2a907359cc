#pragma once
// Meshes: indexed triangle lists shared by every renderer that draws them.
//
// Triangles wind clockwise seen from their front: cross(b - a, c - a) points out of the
// front face (with +Y up and +Z forward, a triangle facing a camera runs clockwise on
// screen). Normals are unit length; uvs run 0..1. Code that edits the arrays calls
// markChanged() so a drawing back end uploads them again.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

class Mesh : public Asset {
 public:
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;  // three per triangle

  int vertexCount() const { return static_cast<int>(positions.size()); }
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }

  // Local axis-aligned bounds, as of the last markChanged() (zero for an empty mesh).
  const glm::vec3& boundsMin() const { return boundsMin_; }
  const glm::vec3& boundsMax() const { return boundsMax_; }

  // Recomputes the bounds and bumps the revision.
  void markChanged();
  unsigned revision() const { return revision_; }

 private:
  glm::vec3 boundsMin_{0.0f};
  glm::vec3 boundsMax_{0.0f};
  unsigned revision_ = 0;
};

}  // namespace engine
