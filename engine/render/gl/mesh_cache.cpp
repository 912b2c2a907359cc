/*
 * Keeps a vertex array, vertex buffer and index buffer on the GPU for each requested mesh, keyed
 * by the mesh's address. get() compares revisions and has upload() interleave the mesh's arrays
 * and record the attribute layout in the vertex array. The instance attributes of every vertex
 * array read one shared buffer, refilled by the caller before a draw. Each method that touches GL
 * needs the context to be current, the destructor included.
 */
#include "engine/render/gl/mesh_cache.h"

#include <vector>

#include "engine/render/mesh.h"

namespace engine::gl {

MeshCache::~MeshCache() {
  for (auto& [mesh, gpu] : meshes_) {
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vbo);
    glDeleteBuffers(1, &gpu.ebo);
  }
  if (instances_) glDeleteBuffers(1, &instances_);
}

// A new entry has vao 0, so it uploads whatever the revision. The reference survives later
// insertions, since unordered_map does not move its elements, but not forget() on the same mesh.
const GpuMesh& MeshCache::get(const Mesh& mesh) {
  GpuMesh& gpu = meshes_[&mesh];
  if (gpu.revision != mesh.revision() || !gpu.vao) upload(mesh, gpu);
  return gpu;
}

void MeshCache::forget(const Mesh* mesh) {
  auto it = meshes_.find(mesh);
  if (it == meshes_.end()) return;
  glDeleteVertexArrays(1, &it->second.vao);
  glDeleteBuffers(1, &it->second.vbo);
  glDeleteBuffers(1, &it->second.ebo);
  meshes_.erase(it);
}

void MeshCache::upload(const Mesh& mesh, GpuMesh& gpu) {
  // The shared buffer needs its name before the instance attribute pointers below can record it.
  if (!instances_) glGenBuffers(1, &instances_);
  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ebo);
  }
  // Interleaved position, normal, uv.
  std::vector<float> data;
  data.reserve(mesh.positions.size() * 8);
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const glm::vec3 p = mesh.positions[i];
    // Short or absent arrays are filled in: the normal points up and the uv is zero.
    const glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
    const glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0);
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  const GLsizei stride = 8 * sizeof(float);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
  // The element buffer binding belongs to the bound vertex array, so it is set before the array is
  // unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  // Per instance: a 4x4 model matrix and a colour (17 floats).
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // 16 matrix floats and 4 colour floats make 20. Column c = 2 of the matrix goes to location 5,
  // starting at float 8.
  const GLsizei istride = 20 * sizeof(float);
  for (GLuint c = 0; c < 4; ++c) {
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, istride, reinterpret_cast<void*>(c * 4 * sizeof(float)));
    glEnableVertexAttribArray(3 + c);
    glVertexAttribDivisor(3 + c, 1);
  }
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, istride, reinterpret_cast<void*>(16 * sizeof(float)));
  glEnableVertexAttribArray(7);
  glVertexAttribDivisor(7, 1);
  glBindVertexArray(0);
  gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
  gpu.revision = mesh.revision();
}

}  // namespace engine::gl
