#include "game/swarm/swarm_elem.h"

#include "engine/core/block_arena.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/combat/hit_target.h"
#include "game/swarm/swarm_group.h"
#include "game/swarm/swarm_manager.h"

namespace {
void setSharedMaterial(const std::vector<engine::Ref<engine::MeshRenderer>>& renderers,
                       const engine::Ref<engine::Material>& material) {
  for (const auto& renderer : renderers)
    if (renderer) renderer->setSharedMaterial(material.get());
}
engine::BlockArena& elemArena() {
  // Outlives every static that may still destroy elements at exit.
  static engine::BlockArena* arena = new engine::BlockArena(sizeof(SwarmElem), alignof(SwarmElem));
  return *arena;
}
}  // namespace

// A type derived from SwarmElem would be bigger than a block: it gets a heap block.
void* SwarmElem::operator new(std::size_t size) {
  if (size != sizeof(SwarmElem)) return ::operator new(size, std::align_val_t(alignof(SwarmElem)));
  return elemArena().allocate();
}

void SwarmElem::operator delete(void* block, std::size_t size) {
  if (size != sizeof(SwarmElem)) return ::operator delete(block, std::align_val_t(alignof(SwarmElem)));
  elemArena().release(block);
}

void SwarmElem::awake() { setSharedMaterial(renderers, aliveMat); }

void SwarmElem::OnDie() {
  deathTime = engine::Time::time();
  setSharedMaterial(renderers, deathMat);
  if (SwarmGroup* owner = group.get()) --owner->remainingCount_;
}

void SwarmElem::onDestroy() {
  if (registeredIn_) registeredIn_->Forget(this);
}

SwarmElem::~SwarmElem() {
  if (registeredIn_) registeredIn_->Forget(this);
}

namespace {
const engine::Reflect<SwarmElem, engine::Component> reflectSwarmElem{"SwarmElem", [](auto& r) {
                                                                       r.field("hitTarget", &SwarmElem::hitTarget)
                                                                           .field("renderers", &SwarmElem::renderers)
                                                                           .field("aliveMat", &SwarmElem::aliveMat)
                                                                           .field("deathMat", &SwarmElem::deathMat);
                                                                     }};
}  // namespace
