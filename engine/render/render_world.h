#pragma once
// The render registry of a scene: what a drawing back end walks each frame. Components
// register themselves while they are enabled on an active object (OnEnable to OnDisable),
// so everything listed here is meant to be drawn this frame.
//
// Mesh renderers are grouped into batches of equal mesh, material, sorting layer and
// sorting order, so a back end draws each batch as one instanced call. A renderer moves
// between batches when its mesh, material or sorting changes; nothing is rebuilt per frame.
// Each batch keeps its renderers' world matrices and tints side by side (a tint is copied
// in when it is set); when the batches are asked for, the world copies in only the
// matrices of renderers whose transform changed since the last time, found in the scene store's change record (its
// render bit, by store slot, scanned in bulk; see transform_store.h). A renderer whose transform is in another store
// (its object moved under another scene's) is copied every time.
// The world is a subsystem of its scene and lives exactly as long as the scene (a scene's
// components leave it as the scene is destroyed, before the world goes).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform_store.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class Scene;
class SceneLighting;

// A renderer as a back end draws it: its world matrix by columns, then its tint. The layout
// is that of a packed instance (frame_packing.h), so a batch's records upload as they are.
struct RenderInstance {
  Affine world;
  glm::vec4 color{1.0f};
};

struct RenderBatch {
  Ref<Mesh> mesh;
  Ref<Material> material;
  // The batch key: instance ids (0 for none) with the sorting layer name and order.
  int meshId = 0;
  int materialId = 0;
  std::string sortingLayerName;
  int sortingOrder = 0;
  int sortingLayer = 0;                   // draw position of sortingLayerName (see SortingLayers)
  std::vector<MeshRenderer*> renderers;   // in no particular order
  std::vector<RenderInstance> instances;  // renderers[i]'s world matrix (as of batches()) and tint
};

class RenderWorld {
 public:
  explicit RenderWorld(Scene& scene);
  ~RenderWorld();
  RenderWorld(const RenderWorld&) = delete;
  RenderWorld& operator=(const RenderWorld&) = delete;

  // Cameras in the order they were enabled; the main camera is the first marked main.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  Camera* mainCamera() const;
  const std::vector<Light*>& lights() const { return lights_; }
  // The scene's ambient light and fog: the first enabled SceneLighting, or nullptr.
  SceneLighting* lighting() const { return lightings_.empty() ? nullptr : lightings_.front(); }
  const std::vector<ParticleSystem*>& particleSystems() const { return particleSystems_; }

  // Non-empty batches in draw order: sorting layer, then sorting order, then material and
  // mesh (so equal materials draw together), with their world matrices brought up to date.
  const std::vector<RenderBatch*>& batches();
  int rendererCount() const { return rendererCount_; }

  // Registration, called by the components themselves.
  void addCamera(Camera* camera);
  void removeCamera(Camera* camera);
  void addLight(Light* light);
  void removeLight(Light* light);
  void addLighting(SceneLighting* lighting);
  void removeLighting(SceneLighting* lighting);
  void addParticleSystem(ParticleSystem* system);
  void removeParticleSystem(ParticleSystem* system);
  void addRenderer(MeshRenderer* renderer);
  void removeRenderer(MeshRenderer* renderer);
  // Moves a registered renderer to the batch matching its current mesh, material and sorting.
  void rebatch(MeshRenderer* renderer);

 private:
  RenderBatch& batchFor(const MeshRenderer& renderer);
  void detach(MeshRenderer* renderer);
  void attach(MeshRenderer* renderer, RenderBatch& batch);
  void sortBatches();
  // Copies the world matrices of the renderers whose transform changed into their batches.
  void refreshMoved();
  void refresh(int id);
  // Files the renderer under its transform's store slot, or as foreign.
  void link(int id);
  void unlink(int id);
  // Every renderer filed at the slot (called with one there), filed again where it moved.
  [[gnu::noinline]] void refreshAt(int storeSlot);

  // Where a renderer is found from its transform's store slot.
  struct Link {
    int storeSlot = -1;                    // -1: the transform is in another store (on foreign_)
    int next = -1;                         // the next id at the same store slot
    const Transform* transform = nullptr;  // the renderer's, as it was filed
    // Where its world matrix goes, so that copying one reads no renderer.
    RenderBatch* batch = nullptr;
    int batchIndex = -1;
  };

  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<SceneLighting*> lightings_;
  std::vector<ParticleSystem*> particleSystems_;
  std::vector<std::unique_ptr<RenderBatch>> batchStore_;
  std::vector<RenderBatch*> order_;
  bool orderDirty_ = false;
  int layersRevision_ = -1;
  int rendererCount_ = 0;
  std::vector<MeshRenderer*> byId_;  // registered renderers by their id here
  std::vector<int> freeIds_;
  std::vector<Link> links_;   // by id
  std::vector<int> firstAt_;  // by store slot: the first id there, or -1
  std::vector<int> foreign_;  // ids whose transform is in another store
  TransformStore& store_;
};

}  // namespace engine
