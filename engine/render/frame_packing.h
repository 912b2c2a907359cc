#pragma once
// What the scene renderer uploads each frame, packed without touching GL (so it can be
// measured and checked without a context):
// - a batch's instances: per renderer its local-to-world matrix (16 floats, column-major)
//   and colour (4 floats), in batch order (the batch's own records, uploaded as they are),
//   or back to front from the camera for transparent batches;
// - the particles of every system as camera-facing quads: six vertices per particle of
//   position, unit corner, colour and half size;
// - blob shadows: per renderer whose material asks for one, the floor point under it (x, z),
//   the disc's radius (the material's, times the renderer's world scale) and its alpha (the
//   material's, times the renderer's tint alpha).
// The output vectors are reused from frame to frame.

#include <glm/vec3.hpp>

#include <span>
#include <utility>
#include <vector>

namespace engine {

struct RenderBatch;
class ParticleSystem;

constexpr int kInstanceFloats = 20;
constexpr int kParticleFloats = 10;
constexpr int kParticleVertices = 6;
constexpr int kShadowFloats = 4;

// The batch's instances, kInstanceFloats each: its own records in batch order (valid until
// the batch changes), or back to front packed into out (cleared first). order is scratch.
std::span<const float> packInstances(const RenderBatch& batch, const glm::vec3& cameraPosition, bool backToFront,
                                     std::vector<std::pair<float, int>>& order, std::vector<float>& out);

// Packs the blob shadows of the batches into out (cleared first). Returns the discs.
int packBlobShadows(std::span<RenderBatch* const> batches, std::vector<float>& out);

// Packs every particle of the systems into out (cleared first). Returns the vertices.
int packParticles(std::span<ParticleSystem* const> systems, std::vector<float>& out);

}  // namespace engine
