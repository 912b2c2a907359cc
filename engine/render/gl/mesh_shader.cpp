/*
 * Shades meshes with one GLSL program whose uniforms are set at two rates: begin() once per pass
 * for camera, light and fog, then material() for each batch. init() must succeed first, because it
 * builds the program and looks up the locations the other two write to. Model matrix and tint
 * arrive as instance attributes, laid out as MeshCache records them.
 */
#include "engine/render/gl/mesh_shader.h"

#include <glm/gtc/type_ptr.hpp>

namespace engine::gl {
namespace {

// The four instance vectors are the columns of the model matrix. Scale in that matrix changes the
// normal's length, which the fragment stage restores by normalising.
const char* kVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec4 model0;
layout(location = 4) in vec4 model1;
layout(location = 5) in vec4 model2;
layout(location = 6) in vec4 model3;
layout(location = 7) in vec4 tint;
uniform mat4 viewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vTint;
void main() {
  mat4 model = mat4(model0, model1, model2, model3);
  vec4 world = model * vec4(position, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(model) * normal;
  vTint = tint;
  gl_Position = viewProjection * world;
})";

// Light applies before emission and fog after it, so fog also covers emission; alpha stays that of
// colour times tint. With fogRange (20, 80), a point 50 units away gets f = 30 / 60 = 0.5. The
// 0.001 floor prevents a division by zero when both ends are equal.
const char* kFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vTint;
uniform vec3 camera;
uniform vec3 lightDir;
uniform vec3 lightColour;
uniform vec3 ambient;
uniform int fog;
uniform vec3 fogColour;
uniform vec2 fogRange;
uniform vec4 colour;
uniform vec4 emission;
uniform int lit;
out vec4 fragColour;
void main() {
  vec4 base = colour * vTint;
  vec3 rgb = base.rgb;
  if (lit == 1) {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -normalize(lightDir)), 0.0);
    rgb = base.rgb * (ambient + lightColour * diffuse);
  }
  rgb += emission.rgb;
  if (fog == 1) {
    float d = length(vWorld - camera);
    float f = clamp((d - fogRange.x) / max(fogRange.y - fogRange.x, 0.001), 0.0, 1.0);
    rgb = mix(rgb, fogColour, f);
  }
  fragColour = vec4(rgb, base.a);
})";

}  // namespace

bool MeshShader::init(std::string& error) {
  if (!program_.build(kVertex, kFragment, error)) return false;
  viewProjection_ = program_.uniform("viewProjection");
  camera_ = program_.uniform("camera");
  lightDir_ = program_.uniform("lightDir");
  lightColour_ = program_.uniform("lightColour");
  ambient_ = program_.uniform("ambient");
  fog_ = program_.uniform("fog");
  fogColour_ = program_.uniform("fogColour");
  fogRange_ = program_.uniform("fogRange");
  colour_ = program_.uniform("colour");
  emission_ = program_.uniform("emission");
  lit_ = program_.uniform("lit");
  return true;
}

// The program is made current first, because glUniform calls write to the current program.
void MeshShader::begin(const FrameLighting& f) {
  program_.use();
  glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(f.viewProjection));
  glUniform3fv(camera_, 1, glm::value_ptr(f.cameraPosition));
  glUniform3fv(lightDir_, 1, glm::value_ptr(f.lightDirection));
  glUniform3fv(lightColour_, 1, glm::value_ptr(f.lightColour));
  glUniform3fv(ambient_, 1, glm::value_ptr(f.ambient));
  glUniform1i(fog_, f.fog ? 1 : 0);
  glUniform3fv(fogColour_, 1, glm::value_ptr(f.fogColour));
  glUniform2f(fogRange_, f.fogStart, f.fogEnd);
}

// Relies on begin() having left this program current. The values stay in force until the next
// call.
void MeshShader::material(const glm::vec4& colour, const glm::vec4& emission, bool lit) {
  glUniform4fv(colour_, 1, glm::value_ptr(colour));
  glUniform4fv(emission_, 1, glm::value_ptr(emission));
  glUniform1i(lit_, lit ? 1 : 0);
}

}  // namespace engine::gl
