#pragma once
// What the scene renderer uploads each frame, packed without touching GL (so it can be
// measured and checked without a context):
// - a batch's instances: per renderer its local-to-world matrix (16 floats, column-major)
//   and colour (4 floats), in batch order, or back to front from the camera for
//   transparent batches;
// - the particles of every system as camera-facing quads: six vertices per particle of
//   position, unit corner, colour and half size.
// The output vectors are reused from frame to frame.

#include <glm/vec3.hpp>

#include <span>
#include <utility>
#include <vector>

namespace engine {
struct RenderBatch;
class ParticleSystem;
}  // namespace engine

namespace engine::gl {

constexpr int kInstanceFloats = 20;
constexpr int kParticleFloats = 10;
constexpr int kParticleVertices = 6;

// Packs the batch into out (cleared first); order is scratch space. Returns the instances.
int packInstances(const RenderBatch& batch, const glm::vec3& cameraPosition, bool backToFront,
                  std::vector<std::pair<float, int>>& order, std::vector<float>& out);

// Packs every particle of the systems into out (cleared first). Returns the vertices.
int packParticles(std::span<ParticleSystem* const> systems, std::vector<float>& out);

}  // namespace engine::gl
