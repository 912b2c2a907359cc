#pragma once
// Draws a scene's render world with OpenGL 3.3: for each camera (by depth) the opaque
// batches, one instanced call per batch (mesh, material, sorting); then the blob shadows on
// the floor in one instanced call; then the transparent batches back to front; then the
// particles as camera-facing billboards in one call. The first camera clears the view to
// its background colour, or draws the scene's sky gradient when it has one.
// The UI is drawn on top by the UI renderer. Buffers are reused from frame to frame.

#include <span>
#include <string>
#include <vector>

#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/mesh_cache.h"
#include "engine/render/gl/mesh_shader.h"

namespace engine {
class Scene;
class Camera;
class SceneLighting;
struct RenderBatch;
}  // namespace engine

namespace engine::gl {

class SceneRenderer {
 public:
  bool init(std::string& error);
  ~SceneRenderer();
  // Draws into the current framebuffer of the given pixel size; clears it first.
  void draw(const Scene& scene, int width, int height);
  int drawCalls() const { return drawCalls_; }

 private:
  void drawCamera(const Scene& scene, Camera& camera, int width, int height);
  void drawBatch(const RenderBatch& batch, const glm::vec3& cameraPosition, bool sortBackToFront);
  void drawParticles(const Scene& scene, const glm::mat4& viewProjection, const glm::mat4& view);
  void drawSky(const Camera& camera, const SceneLighting& lighting);
  void drawShadows(std::span<RenderBatch* const> batches, const glm::mat4& viewProjection, float floorHeight);

  MeshCache meshes_;
  MeshShader shader_;
  Program particleProgram_;
  GLuint particleVao_ = 0, particleVbo_ = 0;
  Program skyProgram_;
  Program shadowProgram_;
  GLuint skyVao_ = 0, shadowVao_ = 0, shadowVbo_ = 0;
  std::vector<Camera*> cameras_;
  std::vector<float> instanceData_;
  std::vector<float> particleData_;
  std::vector<float> shadowData_;
  std::vector<std::pair<float, int>> order_;
  int drawCalls_ = 0;
};

}  // namespace engine::gl
