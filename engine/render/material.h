#pragma once
// Materials: how a surface is shaded, shared by every renderer that uses it. Changing a
// material changes every renderer that shares it; renderers swap which material they
// share (MeshRenderer::setSharedMaterial) without copying any.
//
// Content defines them as assets: {"type": "Material", "color": [1, 0.2, 0.2, 1], "lit": true,
// "blobShadowRadius": 0.6}.

#include <glm/vec4.hpp>

#include "engine/core/asset.h"

namespace engine {

class Material : public Asset {
 public:
  glm::vec4 color{1.0f};                       // base colour (RGBA, 0..1); alpha matters when transparent
  glm::vec4 emission{0.0f, 0.0f, 0.0f, 1.0f};  // added light, unaffected by lights and fog
  bool lit = true;                             // shaded by the scene's light; unlit draws the plain colour
  bool transparent = false;                    // blended with what is behind, drawn after opaque surfaces
  // A soft dark disc on the floor under every renderer of this material: its radius in
  // world units at scale 1 (scaled by the renderer's world scale; 0 draws none) and its
  // darkness at the centre (0..1). The floor's height is the scene's (SceneLighting).
  float blobShadowRadius = 0.0f;
  float blobShadowAlpha = 0.45f;
};

}  // namespace engine
