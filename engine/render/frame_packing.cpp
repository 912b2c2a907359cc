/*
 * Flattens render batches, blob shadows and particles into float arrays laid out as the scene
 * renderer's vertex attributes expect. Callers own the vectors and pass them in again each time,
 * so their capacity is reused. The order of the floats in each record is a contract with the
 * shaders' inputs and must change together with them.
 */
#include "engine/render/frame_packing.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"

namespace engine {

static_assert(sizeof(RenderInstance) == kInstanceFloats * sizeof(float), "a batch's records are packed instances");

// In batch order the span points straight into the batch, and order and out are left alone; back
// to front it points into out, so it holds only until out is next changed.
std::span<const float> packInstances(const RenderBatch& batch, const glm::vec3& cameraPosition, bool backToFront,
                                     std::vector<std::pair<float, int>>& order, std::vector<float>& out) {
  const std::span<const RenderInstance> instances(batch.instances);
  if (!backToFront) return {reinterpret_cast<const float*>(instances.data()), instances.size() * kInstanceFloats};
  order.clear();
  for (std::size_t i = 0; i < instances.size(); ++i) {
    const glm::vec3 d = instances[i].world.position() - cameraPosition;
    // Squared distances sort the same as distances (9 before 4, as 3 before 2) and save the square
    // root.
    order.emplace_back(glm::dot(d, d), static_cast<int>(i));
  }
  // Equal distances keep batch order, so the picture does not flicker between frames.
  std::sort(order.begin(), order.end(),
            [](auto& a, auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
  out.clear();
  for (const auto& entry : order) {
    const auto* record = reinterpret_cast<const float*>(&instances[static_cast<std::size_t>(entry.second)]);
    out.insert(out.end(), record, record + kInstanceFloats);
  }
  return out;
}

int packBlobShadows(std::span<RenderBatch* const> batches, std::vector<float>& out) {
  out.clear();
  for (const RenderBatch* batch : batches) {
    const Material* material = batch->material.get();
    if (!material || material->blobShadowRadius <= 0.0f) continue;
    for (const MeshRenderer* r : batch->renderers) {
      // The cached world matrix: its translation, and its x and z axes' lengths for the scale.
      const glm::mat4& m = r->transform().localToWorldMatrix();
      // The height axis is ignored because the disc lies flat: a radius of 0.5 with axis lengths
      // 2, 9 and 3 gives 0.5 * 3 = 1.5.
      const float scale = std::max(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[2])));
      out.insert(out.end(),
                 {m[3].x, m[3].z, material->blobShadowRadius * scale, material->blobShadowAlpha * r->color().w});
    }
  }
  return static_cast<int>(out.size() / kShadowFloats);
}

// Each particle becomes two triangles sharing a diagonal. Three particles give 3 * 6 * 10 = 180
// floats and a return value of 18. The colours and sizes must be at least as many as the
// positions, which alone bound the loop.
int packParticles(std::span<ParticleSystem* const> systems, std::vector<float>& out) {
  static constexpr float kCorners[kParticleVertices][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
  out.clear();
  for (const ParticleSystem* ps : systems) {
    const auto positions = ps->positions();
    const auto colours = ps->colors();
    const auto sizes = ps->sizes();
    for (std::size_t i = 0; i < positions.size(); ++i) {
      const glm::vec3 p = positions[i];
      const glm::vec4 c = colours[i];
      // The corners run from -1 to 1, so half the size makes the quad exactly one size wide.
      const float h = sizes[i] * 0.5f;
      for (const auto& k : kCorners) out.insert(out.end(), {p.x, p.y, p.z, k[0], k[1], c.x, c.y, c.z, c.w, h});
    }
  }
  return static_cast<int>(out.size() / kParticleFloats);
}

}  // namespace engine
