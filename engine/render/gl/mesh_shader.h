#pragma once
// The shader for meshes: instanced model matrices and tints, one directional light with an
// ambient term, emission, and distance fog; unlit materials skip the light.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/gl/gl_program.h"

namespace engine::gl {

struct FrameLighting {
  glm::mat4 viewProjection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  glm::vec3 lightDirection{0.3f, -1.0f, 0.4f};  // travel direction
  glm::vec3 lightColour{1.0f};
  glm::vec3 ambient{0.35f};
  bool fog = false;
  glm::vec3 fogColour{0.5f};
  float fogStart = 20, fogEnd = 80;
};

class MeshShader {
 public:
  bool init(std::string& error);
  void begin(const FrameLighting& frame);
  void material(const glm::vec4& colour, const glm::vec4& emission, bool lit);

 private:
  Program program_;
  GLint viewProjection_ = -1, camera_ = -1, lightDir_ = -1, lightColour_ = -1, ambient_ = -1;
  GLint fog_ = -1, fogColour_ = -1, fogRange_ = -1, colour_ = -1, emission_ = -1, lit_ = -1;
};

}  // namespace engine::gl
