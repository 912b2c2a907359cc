#pragma once
// Ambient light, fog, sky and floor of a scene: one component in the scene (the first
// enabled one counts, see RenderWorld::lighting). Fog is linear in the distance from the
// camera. With `sky` set, the view's background is a gradient from the horizon colour (at
// and below the horizon) to the zenith colour (straight up), in place of the camera's
// background colour. Blob shadows (Material::blobShadowRadius) lie at floorHeight.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace engine {

class RenderWorld;

class SceneLighting : public Component {
 public:
  glm::vec4 ambientColor{0.2f, 0.2f, 0.2f, 1.0f};
  bool fog = false;
  glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogStart = 0.0f;  // distance at which fog begins
  float fogEnd = 300.0f;  // distance from which everything is fog colour
  bool sky = false;
  glm::vec4 skyHorizonColor{0.5f, 0.6f, 0.75f, 1.0f};
  glm::vec4 skyZenithColor{0.15f, 0.25f, 0.5f, 1.0f};
  float floorHeight = 0.0f;

  // How much of a surface at this distance stays visible: 1 without fog, 0 inside full fog.
  float fogVisibility(float distance) const;
  // The sky's colour in a view direction (any length; only its elevation counts).
  glm::vec4 skyColor(const glm::vec3& direction) const;

  void onEnable() override;
  void onDisable() override;

 private:
  RenderWorld* world_ = nullptr;
};

}  // namespace engine
