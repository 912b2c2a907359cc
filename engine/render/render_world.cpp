/*
 * Registers a scene's cameras, lights and particle systems in enable order, and files mesh
 * renderers into batches by mesh, material, layer name and order. A registered renderer gets an id
 * that indexes both byId_ and links_; its link ties its transform's store slot to its place in a
 * batch. batches() follows the store's changed slots through those links to copy matrices, then
 * sorts again if the set of filled batches or the layer order changed. Renderer, link and batch
 * hold each other's positions, so attach and detach must update all three together.
 */
#include "engine/render/render_world.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sorting_layers.h"

namespace engine {
namespace {

template <typename T>
void addOnce(std::vector<T*>& list, T* item) {
  // A second add keeps the first position, which matters because mainCamera() and lighting() pick
  // the earliest match.
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <typename T>
void removeKeepingOrder(std::vector<T*>& list, T* item) {
  // The rest keep their order, so when the first lighting leaves, the next one enabled takes its
  // place.
  std::erase(list, item);
}

int idOf(const Object* o) { return o ? o->instanceId() : 0; }

}  // namespace

Camera* RenderWorld::mainCamera() const {
  for (Camera* camera : cameras_)
    if (camera->isMain) return camera;
  return nullptr;
}

void RenderWorld::addCamera(Camera* camera) { addOnce(cameras_, camera); }
void RenderWorld::removeCamera(Camera* camera) { removeKeepingOrder(cameras_, camera); }
void RenderWorld::addLight(Light* light) { addOnce(lights_, light); }
void RenderWorld::removeLight(Light* light) { removeKeepingOrder(lights_, light); }
void RenderWorld::addLighting(SceneLighting* lighting) { addOnce(lightings_, lighting); }
void RenderWorld::removeLighting(SceneLighting* lighting) { removeKeepingOrder(lightings_, lighting); }
void RenderWorld::addParticleSystem(ParticleSystem* system) { addOnce(particleSystems_, system); }
void RenderWorld::removeParticleSystem(ParticleSystem* system) { removeKeepingOrder(particleSystems_, system); }

RenderWorld::RenderWorld(Scene& scene) : store_(scene.transforms()) {}

RenderWorld::~RenderWorld() = default;

void RenderWorld::addRenderer(MeshRenderer* renderer) {
  // batch_ doubles as the registered flag, so adding twice neither takes a second id nor counts
  // twice.
  if (renderer->batch_) return;
  int id;
  if (freeIds_.empty()) {
    id = static_cast<int>(byId_.size());
    byId_.push_back(nullptr);
    links_.emplace_back();
  } else {
    // Reusing the id freed last keeps byId_ and links_ no longer than the largest number of
    // renderers registered at once.
    id = freeIds_.back();
    freeIds_.pop_back();
  }
  byId_[static_cast<std::size_t>(id)] = renderer;
  renderer->worldId_ = id;
  // Both link() and attach() find the Link through the id, so byId_ and worldId_ must be set by
  // now. link() fills in the slot part, attach() the batch part.
  link(id);
  attach(renderer, batchFor(*renderer));
  ++rendererCount_;
}

void RenderWorld::removeRenderer(MeshRenderer* renderer) {
  if (!renderer->batch_) return;
  // Unlinking needs the id, so it comes first. Setting worldId_ to -1 before detach() then keeps
  // detach() from writing to the link of an id already given back.
  unlink(renderer->worldId_);
  byId_[static_cast<std::size_t>(renderer->worldId_)] = nullptr;
  freeIds_.push_back(renderer->worldId_);
  renderer->worldId_ = -1;
  detach(renderer);
  --rendererCount_;
}

void RenderWorld::rebatch(MeshRenderer* renderer) {
  if (!renderer->batch_) return;
  // A new batch may grow batchStore_, but batches are held by pointer, so the batch_ pointers of
  // other renderers stay valid.
  RenderBatch& target = batchFor(*renderer);
  if (&target == renderer->batch_) return;
  detach(renderer);
  attach(renderer, target);
}

RenderBatch& RenderWorld::batchFor(const MeshRenderer& renderer) {
  const int meshId = idOf(renderer.mesh());
  const int materialId = idOf(renderer.sharedMaterial());
  // Empty batches are matched too, so a renderer that is disabled and enabled again finds its old
  // batch instead of making another.
  for (auto& batch : batchStore_)
    if (batch->meshId == meshId && batch->materialId == materialId && batch->sortingOrder == renderer.sortingOrder_ &&
        batch->sortingLayerName == renderer.sortingLayerName_)
      return *batch;
  auto batch = std::make_unique<RenderBatch>();
  batch->mesh = renderer.mesh();
  batch->material = renderer.sharedMaterial();
  batch->meshId = meshId;
  batch->materialId = materialId;
  batch->sortingLayerName = renderer.sortingLayerName_;
  batch->sortingOrder = renderer.sortingOrder_;
  batchStore_.push_back(std::move(batch));
  return *batchStore_.back();
}

void RenderWorld::attach(MeshRenderer* renderer, RenderBatch& batch) {
  // Only a batch that goes from empty to filled, or back, changes the draw list; a second renderer
  // joining needs no sort.
  if (batch.renderers.empty()) orderDirty_ = true;
  renderer->batch_ = &batch;
  renderer->batchIndex_ = static_cast<int>(batch.renderers.size());
  Link& l = links_[static_cast<std::size_t>(renderer->worldId_)];
  l.batch = &batch;
  l.batchIndex = renderer->batchIndex_;
  batch.renderers.push_back(renderer);
  batch.instances.push_back({renderer->transform().worldMatrix(), renderer->color()});
}

void RenderWorld::detach(MeshRenderer* renderer) {
  RenderBatch& batch = *renderer->batch_;
  const int index = renderer->batchIndex_;
  // The last entry fills the gap, so removal moves one record: taking index 1 out of 4 puts the
  // entry from index 3 there. If the renderer is itself the last, it is copied onto itself, and
  // its batchIndex_ is cleared only afterwards.
  MeshRenderer* last = batch.renderers.back();
  batch.renderers[index] = last;
  batch.instances[static_cast<std::size_t>(index)] = batch.instances.back();
  last->batchIndex_ = index;
  if (last->worldId_ >= 0) links_[static_cast<std::size_t>(last->worldId_)].batchIndex = index;
  if (renderer->worldId_ >= 0) links_[static_cast<std::size_t>(renderer->worldId_)].batch = nullptr;
  batch.renderers.pop_back();
  batch.instances.pop_back();
  renderer->batch_ = nullptr;
  renderer->batchIndex_ = -1;
  if (batch.renderers.empty()) orderDirty_ = true;
}

const std::vector<RenderBatch*>& RenderWorld::batches() {
  refreshMoved();
  // Sorting waits until here, so many changes in a frame cost one sort.
  if (orderDirty_ || layersRevision_ != SortingLayers::revision()) sortBatches();
  return order_;
}

void RenderWorld::refreshMoved() {
  // Most changed slots carry no renderer (an element's root, whose body draws): they are
  // passed over after one load. A slot's usual renderer, still filed under its transform,
  // is copied inline; anything else takes the call.
  store_.takeChanges(TransformStore::kRenderChannel, [this](int storeSlot) {
    const auto at = static_cast<std::size_t>(storeSlot);
    // firstAt_ grows only when a renderer is filed, so a slot past its end has none.
    if (at >= firstAt_.size() || firstAt_[at] < 0) return;
    const Link& l = links_[static_cast<std::size_t>(firstAt_[at])];
    if (l.next >= 0 || l.transform != store_.ownerOf(storeSlot)) return refreshAt(storeSlot);
    l.batch->instances[static_cast<std::size_t>(l.batchIndex)].world = store_.worldMatrix(storeSlot);
  });
  // The scene store's changes say nothing about transforms in other stores.
  for (const int id : foreign_) refresh(id);
}

void RenderWorld::refresh(int id) {
  const MeshRenderer* r = byId_[static_cast<std::size_t>(id)];
  r->batch_->instances[static_cast<std::size_t>(r->batchIndex_)].world = r->transform().worldMatrix();
}

void RenderWorld::refreshAt(int storeSlot) {
  const Transform* owner = store_.ownerOf(storeSlot);
  for (int id = firstAt_[static_cast<std::size_t>(storeSlot)]; id >= 0;) {
    const Link& l = links_[static_cast<std::size_t>(id)];
    // Read before link(), which overwrites next with the chain of the new slot.
    const int next = l.next;
    if (l.transform == owner) {
      l.batch->instances[static_cast<std::size_t>(l.batchIndex)].world = store_.worldMatrix(storeSlot);
    } else {
      // The transform moved to another slot or store: file the renderer again.
      unlink(id);
      link(id);
      refresh(id);
    }
    id = next;
  }
}

void RenderWorld::link(int id) {
  const Transform& transform = byId_[static_cast<std::size_t>(id)]->transform();
  Link& l = links_[static_cast<std::size_t>(id)];
  if (&transform.store() != &store_) {
    l.storeSlot = l.next = -1;
    l.transform = nullptr;
    foreign_.push_back(id);
    return;
  }
  const int at = transform.storeSlot();
  if (firstAt_.size() <= static_cast<std::size_t>(at))
    firstAt_.resize(static_cast<std::size_t>(store_.slotCount()), -1);
  l.storeSlot = at;
  // The renderer goes to the head of the slot's chain; with 3 first, filing 7 gives 7, then 3.
  l.next = firstAt_[static_cast<std::size_t>(at)];
  l.transform = &transform;
  firstAt_[static_cast<std::size_t>(at)] = id;
}

void RenderWorld::unlink(int id) {
  const Link l = links_[static_cast<std::size_t>(id)];
  if (l.storeSlot < 0) {
    std::erase(foreign_, id);
    return;
  }
  // Walks the place that holds each id, so the head in firstAt_ and a next inside the chain are
  // mended alike: in 7, 3, 5, removing 3 makes 7's next 5.
  int* at = &firstAt_[static_cast<std::size_t>(l.storeSlot)];
  while (*at != id) at = &links_[static_cast<std::size_t>(*at)].next;
  *at = l.next;
}

void RenderWorld::sortBatches() {
  // An empty batch whose mesh or material is gone can never be matched again.
  std::erase_if(batchStore_, [](const std::unique_ptr<RenderBatch>& b) {
    // An id of 0 means the batch never had that mesh or material, so its null reference does not
    // count as gone.
    return b->renderers.empty() && ((b->meshId != 0 && !b->mesh) || (b->materialId != 0 && !b->material));
  });
  order_.clear();
  for (auto& batch : batchStore_) {
    if (batch->renderers.empty()) continue;
    batch->sortingLayer = SortingLayers::position(batch->sortingLayerName);
    order_.push_back(batch.get());
  }
  // Layer outranks order: layer 0 with order 5 draws before layer 1 with order -3.
  std::sort(order_.begin(), order_.end(), [](const RenderBatch* a, const RenderBatch* b) {
    if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    if (a->materialId != b->materialId) return a->materialId < b->materialId;
    return a->meshId < b->meshId;
  });
  orderDirty_ = false;
  layersRevision_ = SortingLayers::revision();
}

}  // namespace engine
