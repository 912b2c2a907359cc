#pragma once
// GPU copies of meshes: one vertex array per mesh, uploaded on first use and again when the
// mesh's revision changes, plus a shared instance buffer for instanced draws.

#include "engine/render/gl/gl_api.h"

#include <unordered_map>

namespace engine {
class Mesh;
}

namespace engine::gl {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  unsigned revision = ~0u;
};

class MeshCache {
 public:
  ~MeshCache();
  // The mesh's buffers, uploading them when missing or stale. Instance attributes (a model
  // matrix in locations 3..6 and a colour in 7) come from instanceBuffer().
  const GpuMesh& get(const Mesh& mesh);
  GLuint instanceBuffer() const { return instances_; }
  void forget(const Mesh* mesh);

 private:
  void upload(const Mesh& mesh, GpuMesh& gpu);
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  GLuint instances_ = 0;
};

}  // namespace engine::gl
