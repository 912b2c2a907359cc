/*
 * Draws the 3D view of a scene: its cameras in increasing depth, each with opaque meshes first,
 * then blob shadows, transparent meshes and particles. The first camera also clears the colour and
 * paints the sky; later ones clear only the depth and draw on top. Per-frame data is packed on the
 * CPU, uploaded to stream buffers and drawn at once, so the packing vectors can be reused by the
 * next draw. The steps share GL state: each one that changes depth writes, culling or blending has
 * to leave what the next one relies on. init() must succeed, with a GL context current, before
 * draw().
 */
#include "engine/render/gl/scene_renderer.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/frame_packing.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"
#include "engine/render/scene_lighting.h"

namespace engine::gl {
namespace {

// Spreads the particle's corners along the camera's right and up axes, so the quad faces the view
// whatever way the camera turns. The input locations match the attribute offsets set in init().
const char* kParticleVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 corner;
layout(location = 2) in vec4 colour;
layout(location = 3) in float halfSize;
uniform mat4 viewProjection;
uniform vec3 right;
uniform vec3 up;
out vec2 vCorner;
out vec4 vColour;
void main() {
  vCorner = corner;
  vColour = colour;
  gl_Position = viewProjection * vec4(position + (right * corner.x + up * corner.y) * halfSize, 1.0);
})";

// Alpha falls in a straight line from the centre to nothing at distance 1, half of it left at 0.5.
// The quad's corners lie at 1.41 and are clamped to zero, which makes the particle round.
const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColour;
out vec4 fragColour;
void main() {
  float d = length(vCorner);
  fragColour = vec4(vColour.rgb, vColour.a * clamp(1.0 - d, 0.0, 1.0));
})";

// The sky: one triangle over the whole view; each pixel's view direction comes from the
// inverse view-projection, its elevation picks the colour.
const char* kSkyVertex = R"(
uniform mat4 inverseViewProjection;
out vec3 vFar;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = inverseViewProjection * vec4(p, 1.0, 1.0);
  vFar = far.xyz / far.w;
  gl_Position = vec4(p, 1.0, 1.0);
})";

// up is the sine of the view direction's elevation: 0 at or below the horizon, 0.5 at 30 degrees,
// 1 straight up.
const char* kSkyFragment = R"(
in vec3 vFar;
uniform vec3 camera;
uniform vec4 horizon;
uniform vec4 zenith;
out vec4 fragColour;
void main() {
  float up = clamp(normalize(vFar - camera).y, 0.0, 1.0);
  fragColour = vec4(mix(horizon.rgb, zenith.rgb, up), 1.0);
})";

// Blob shadows: an instanced quad on the floor per disc, darkest at the centre.
const char* kShadowVertex = R"(
layout(location = 0) in vec4 disc;
uniform mat4 viewProjection;
uniform float floorHeight;
out vec2 vCorner;
out float vAlpha;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
  vCorner = corner;
  vAlpha = disc.w;
  vec2 xz = disc.xy + corner * disc.z;
  gl_Position = viewProjection * vec4(xz.x, floorHeight, xz.y, 1.0);
})";

// The disc keeps its full alpha out to 0.35 of the radius, then fades smoothly to zero at the rim;
// at 0.675, midway, half is left.
const char* kShadowFragment = R"(
in vec2 vCorner;
in float vAlpha;
out vec4 fragColour;
void main() {
  float d = length(vCorner);
  fragColour = vec4(0.0, 0.0, 0.0, vAlpha * (1.0 - smoothstep(0.35, 1.0, d)));
})";

// Shadows sit this far above the floor, over its grid lines.
constexpr float kShadowLift = 0.02f;

}  // namespace

// Stops at the first shader that fails, with the reason in error. The objects made before that
// stay in their members for the destructor to delete.
bool SceneRenderer::init(std::string& error) {
  if (!shader_.init(error)) return false;
  if (!particleProgram_.build(kParticleVertex, kParticleFragment, error)) return false;
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  // Ten floats make a stride of 40 bytes, with position at byte 0, corner at 12, colour at 20 and
  // half size at 36, the order packParticles writes. The vertex array remembers the buffer bound
  // at each of these calls.
  const GLsizei stride = kParticleFloats * sizeof(float);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(9 * sizeof(float)));
  for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
  glBindVertexArray(0);
  if (!skyProgram_.build(kSkyVertex, kSkyFragment, error)) return false;
  if (!shadowProgram_.build(kShadowVertex, kShadowFragment, error)) return false;
  // No attributes are set up for the sky, whose corners come from gl_VertexID, but a core profile
  // still needs a vertex array bound to draw.
  glGenVertexArrays(1, &skyVao_);
  glGenVertexArrays(1, &shadowVao_);
  glGenBuffers(1, &shadowVbo_);
  glBindVertexArray(shadowVao_);
  glBindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, kShadowFloats * sizeof(float), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(0);
  // Advances the disc once per instance, so all four corners of a quad read the same one.
  glVertexAttribDivisor(0, 1);
  glBindVertexArray(0);
  instanceData_.reserve(kInstanceFloats * 4096);
  shadowData_.reserve(kShadowFloats * 4096);
  particleData_.reserve(kParticleFloats * kParticleVertices * 4096);
  return true;
}

// Needs the context the objects were made in to be current still. Names left at zero are skipped.
SceneRenderer::~SceneRenderer() {
  if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
  if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
  if (shadowVbo_) glDeleteBuffers(1, &shadowVbo_);
  if (shadowVao_) glDeleteVertexArrays(1, &shadowVao_);
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
}

void SceneRenderer::draw(const Scene& scene, int width, int height) {
  drawCalls_ = 0;
  glViewport(0, 0, width, height);
  // A scene that never enabled a drawing component has no render world, hence no camera.
  RenderWorld* world = scene.findSubsystem<RenderWorld>();
  cameras_.clear();
  // The sort below works on this copy, so the render world's own list keeps its order.
  if (world) cameras_.assign(world->cameras().begin(), world->cameras().end());
  // Equal depths keep the order the cameras were enabled in.
  for (std::size_t i = 1; i < cameras_.size(); ++i)
    for (std::size_t j = i; j > 0 && cameras_[j - 1]->depth > cameras_[j]->depth; --j)
      std::swap(cameras_[j - 1], cameras_[j]);
  // With no camera the view is still cleared, to black, so the previous picture does not show
  // through. Past this point world cannot be null, since the cameras came from it.
  if (cameras_.empty()) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  bool first = true;
  for (Camera* camera : cameras_) {
    if (first) {
      const glm::vec4& bg = camera->backgroundColor;
      glClearColor(bg.x, bg.y, bg.z, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      if (const SceneLighting* l = world->lighting(); l && l->sky) drawSky(*camera, *l);
      first = false;
    } else {
      // Keeps the colours drawn so far but forgets their depth, so this camera's objects cover
      // earlier ones however near those were.
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    drawCamera(scene, *camera, width, height);
  }
}

// Sets the GL state for each pass in turn, and the order matters: blended passes test against the
// depth the opaque pass wrote but write none, so they do not hide one another.
void SceneRenderer::drawCamera(const Scene& scene, Camera& camera, int, int) {
  RenderWorld& world = *scene.findSubsystem<RenderWorld>();  // it holds the camera
  FrameLighting frame;
  const glm::mat4 view = camera.worldToCameraMatrix();
  frame.viewProjection = camera.projectionMatrix() * view;
  frame.cameraPosition = camera.transform().position();
  // FrameLighting starts with white light; black here means a scene without lights gets ambient
  // and emission only.
  frame.lightColour = glm::vec3(0.0f);
  for (Light* light : world.lights()) {
    frame.lightDirection = light->direction();
    frame.lightColour = glm::vec3(light->color) * light->intensity;
    // Only the first light in the list counts.
    break;
  }
  if (SceneLighting* l = world.lighting()) {
    frame.ambient = glm::vec3(l->ambientColor);
    frame.fog = l->fog;
    frame.fogColour = glm::vec3(l->fogColor);
    frame.fogStart = l->fogStart;
    frame.fogEnd = l->fogEnd;
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  // Triangles that run clockwise on screen are front faces; the others are culled. The sky, shadow
  // and particle passes wind the other way and turn culling off.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  shader_.begin(frame);
  const auto& batches = world.batches();
  // Opaque first, in batch order; transparent after, without depth writes.
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const RenderBatch* b : batches)
    if (Material* m = b->material.get(); m && !m->transparent) drawBatch(*b, frame.cameraPosition, false);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  const SceneLighting* lighting = world.lighting();
  // Shadows come after the opaque meshes so they darken a floor already drawn, and before the
  // transparent ones so those blend over them.
  drawShadows(batches, frame.viewProjection, lighting ? lighting->floorHeight : 0.0f);
  // drawShadows leaves its own program in use when it draws, so the mesh shader is started again
  // before the next material is set.
  shader_.begin(frame);
  for (const RenderBatch* b : batches)
    if (Material* m = b->material.get(); m && m->transparent) drawBatch(*b, frame.cameraPosition, true);
  drawParticles(scene, frame.viewProjection, view);
  // glClear obeys the depth mask: left off, the depth clear for the next camera or frame would do
  // nothing.
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
}

// Draws the whole batch in one instanced call. Sorting applies to the instances inside the batch;
// the batches themselves keep the order they are listed in.
void SceneRenderer::drawBatch(const RenderBatch& batch, const glm::vec3& cameraPosition, bool sortBackToFront) {
  Mesh* mesh = batch.mesh.get();
  Material* material = batch.material.get();
  if (!mesh || !material || batch.renderers.empty() || mesh->indices.empty()) return;
  const GpuMesh& gpu = meshes_.get(*mesh);
  const std::span<const float> instances = packInstances(batch, cameraPosition, sortBackToFront, order_, instanceData_);
  shader_.material(material->color, material->emission, material->lit);
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, meshes_.instanceBuffer());
  // New storage on each upload lets the driver keep the old data for draws still in flight instead
  // of waiting for them.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size_bytes()), instances.data(), GL_STREAM_DRAW);
  glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(instances.size() / kInstanceFloats));
  ++drawCalls_;
  glBindVertexArray(0);
}

// Must run before any geometry: with the depth test and depth writes off it covers the whole view
// and leaves the cleared depth as it was.
void SceneRenderer::drawSky(const Camera& camera, const SceneLighting& lighting) {
  const glm::mat4 inverse = glm::inverse(camera.projectionMatrix() * camera.worldToCameraMatrix());
  const glm::vec3 position = camera.transform().position();
  skyProgram_.use();
  glUniformMatrix4fv(skyProgram_.uniform("inverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3fv(skyProgram_.uniform("camera"), 1, glm::value_ptr(position));
  glUniform4fv(skyProgram_.uniform("horizon"), 1, glm::value_ptr(lighting.skyHorizonColor));
  glUniform4fv(skyProgram_.uniform("zenith"), 1, glm::value_ptr(lighting.skyZenithColor));
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  // The corners (-1,-1), (3,-1), (-1,3) run counter-clockwise, so culling left on with the
  // clockwise front face would drop the triangle.
  glDisable(GL_CULL_FACE);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

void SceneRenderer::drawShadows(std::span<RenderBatch* const> batches, const glm::mat4& viewProjection,
                                float floorHeight) {
  const int discs = packBlobShadows(batches, shadowData_);
  // Leaves before touching any GL state, so a scene without shadows costs no draw call.
  if (discs == 0) return;
  shadowProgram_.use();
  glUniformMatrix4fv(shadowProgram_.uniform("viewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  // The lift keeps the discs from fighting with the floor for the same depth: a floor at 0 gets
  // them at 0.02.
  glUniform1f(shadowProgram_.uniform("floorHeight"), floorHeight + kShadowLift);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(shadowVao_);
  glBindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadowData_.size() * sizeof(float)), shadowData_.data(),
               GL_STREAM_DRAW);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, discs);
  ++drawCalls_;
  glBindVertexArray(0);
  // The transparent meshes drawn next rely on culling being on.
  glEnable(GL_CULL_FACE);
}

void SceneRenderer::drawParticles(const Scene& scene, const glm::mat4& viewProjection, const glm::mat4& view) {
  const int vertices = packParticles(scene.findSubsystem<RenderWorld>()->particleSystems(), particleData_);
  if (vertices == 0) return;
  particleProgram_.use();
  // The camera's right and up axes in world space are the first two rows of the view matrix.
  const glm::vec3 right(view[0][0], view[1][0], view[2][0]);
  // glm indexes the column first, so a fixed second index reads along a row. The view's rotation
  // is the inverse of the camera's, hence its transpose, which turns the camera's axes into rows.
  const glm::vec3 up(view[0][1], view[1][1], view[2][1]);
  glUniformMatrix4fv(particleProgram_.uniform("viewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(particleProgram_.uniform("right"), 1, glm::value_ptr(right));
  glUniform3fv(particleProgram_.uniform("up"), 1, glm::value_ptr(up));
  glDisable(GL_CULL_FACE);
  // Additive blending gives the same sum in whatever order the quads are drawn, so particles need
  // no sorting.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glBindVertexArray(particleVao_);
  // The vertex array does not bring this binding back with it, so the buffer is bound again for
  // the upload.
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)), particleData_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, vertices);
  ++drawCalls_;
  glBindVertexArray(0);
  // Puts back the alpha blending drawCamera had chosen, so what is drawn later does not add up
  // like particles.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace engine::gl
