#include "engine/render/frame_packing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"

namespace engine {

namespace {

// One instance: the world matrix column by column (the affine columns are those of the
// 4x4 matrix), then the colour.
void storeInstance(const Affine& world, const glm::vec4& color, float* out) {
  std::memcpy(out, world.col, sizeof world.col);
  std::memcpy(out + 16, &color, sizeof color);
}

}  // namespace

int packInstances(const RenderBatch& batch, const glm::vec3& cameraPosition, bool backToFront,
                  std::vector<std::pair<float, int>>& order, std::vector<float>& out) {
  order.clear();
  const int count = static_cast<int>(batch.renderers.size());
  out.resize(static_cast<std::size_t>(count) * kInstanceFloats);
  // A batch of the render world carries its matrices; one put together by hand has none.
  const bool cached = batch.worlds.size() == batch.renderers.size();
  const auto worldOf = [&](int i) -> const Affine& {
    return cached ? batch.worlds[static_cast<std::size_t>(i)] : batch.renderers[i]->transform().worldMatrix();
  };
  float* at = out.data();
  if (!backToFront) {
    for (int i = 0; i < count; ++i, at += kInstanceFloats) storeInstance(worldOf(i), batch.renderers[i]->color, at);
    return count;
  }
  for (int i = 0; i < count; ++i) {
    const glm::vec3 d = worldOf(i).position() - cameraPosition;
    order.emplace_back(glm::dot(d, d), i);
  }
  // Equal distances keep batch order, so the picture does not flicker between frames.
  std::sort(order.begin(), order.end(),
            [](auto& a, auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
  for (const auto& entry : order) {
    storeInstance(worldOf(entry.second), batch.renderers[entry.second]->color, at);
    at += kInstanceFloats;
  }
  return count;
}

int packBlobShadows(std::span<RenderBatch* const> batches, std::vector<float>& out) {
  out.clear();
  for (const RenderBatch* batch : batches) {
    const Material* material = batch->material.get();
    if (!material || material->blobShadowRadius <= 0.0f) continue;
    for (const MeshRenderer* r : batch->renderers) {
      // The cached world matrix: its translation, and its x and z axes' lengths for the scale.
      const glm::mat4& m = r->transform().localToWorldMatrix();
      const float scale = std::max(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[2])));
      out.insert(out.end(),
                 {m[3].x, m[3].z, material->blobShadowRadius * scale, material->blobShadowAlpha * r->color.w});
    }
  }
  return static_cast<int>(out.size() / kShadowFloats);
}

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
      const float h = sizes[i] * 0.5f;
      for (const auto& k : kCorners) out.insert(out.end(), {p.x, p.y, p.z, k[0], k[1], c.x, c.y, c.z, c.w, h});
    }
  }
  return static_cast<int>(out.size() / kParticleFloats);
}

}  // namespace engine
