#pragma once
// Ambient light and fog of a scene: one component in the scene (the first enabled one
// counts, see RenderWorld::lighting). Fog is linear in the distance from the camera.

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

  // How much of a surface at this distance stays visible: 1 without fog, 0 inside full fog.
  float fogVisibility(float distance) const;

  void onEnable() override;
  void onDisable() override;

 private:
  RenderWorld* world_ = nullptr;
};

}  // namespace engine
