#pragma once
// A directional light: parallel rays along its object's forward axis.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace engine {

class RenderWorld;

class Light : public Component {
 public:
  glm::vec4 color{1.0f};
  float intensity = 1.0f;

  // The direction the light travels (world), i.e. its forward axis.
  glm::vec3 direction() const;

  void onEnable() override;
  void onDisable() override;

 private:
  RenderWorld* world_ = nullptr;
};

}  // namespace engine
