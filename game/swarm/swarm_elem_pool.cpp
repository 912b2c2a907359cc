#include "game/swarm/swarm_elem_pool.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/hit_target.h"
#include "game/combat/scale_per_hp.h"
#include "game/fx/hit_flash.h"
#include "game/swarm/splitter.h"
#include "game/swarm/swarm_elem.h"

namespace {

bool Resettable(const engine::Component& c) {
  return dynamic_cast<const engine::Transform*>(&c) || dynamic_cast<const SwarmElem*>(&c) ||
         dynamic_cast<const HitTarget*>(&c) || dynamic_cast<const HitFlash*>(&c) ||
         dynamic_cast<const ScalePerHp*>(&c) || dynamic_cast<const Splitter*>(&c) ||
         dynamic_cast<const engine::MeshRenderer*>(&c) || dynamic_cast<const engine::SphereCollider*>(&c);
}

bool Poolable(const engine::GameObject& node) {
  for (const auto& c : node.components())
    if (!Resettable(*c)) return false;
  for (const engine::Transform* child : node.transform().children())
    if (!Poolable(child->gameObject())) return false;
  return true;
}

}  // namespace

SwarmElemPool::Kind* SwarmElemPool::Find(const SwarmElem* prototype) {
  if (!prototype) return nullptr;
  for (Kind& kind : kinds_)
    if (kind.prototype.get() == prototype) return &kind;
  return nullptr;
}

SwarmElemPool::Kind& SwarmElemPool::KindOf(const SwarmElem& prototype) {
  if (Kind* found = Find(&prototype)) return *found;
  // Templates unloaded since go first, with their kept elements: their remapping tables
  // hold the templates' addresses.
  std::erase_if(kinds_, [this](const Kind& kind) {
    if (kind.prototype) return false;
    for (const engine::Ref<SwarmElem>& elem : kind.kept)
      if (elem) scene_.destroy(&elem->gameObject());
    return true;
  });
  Kind& kind = kinds_.emplace_back();
  kind.prototype = const_cast<SwarmElem*>(&prototype);
  kind.poolable = Poolable(prototype.gameObject());
  return kind;
}

engine::Transform& SwarmElemPool::Keeper() {
  if (!keeper_) {
    keeper_ = scene_.createObject("SwarmElemPool");
    keeper_->setActive(false);
  }
  return keeper_->transform();
}

SwarmElem* SwarmElemPool::Make(const SwarmElem& prototype, engine::Transform* parent) {
  Kind& kind = KindOf(prototype);
  while (kind.poolable && !kind.kept.empty()) {
    SwarmElem* elem = kind.kept.back().get();
    kind.kept.pop_back();
    if (!elem) continue;  // destroyed while kept
    engine::GameObject& object = elem->gameObject();
    if (!engine::Cloner::reuse(prototype.gameObject(), object, parent, kind.map)) {
      scene_.destroy(&object);
      continue;
    }
    elem->Revive();
    elem->madeFrom = const_cast<SwarmElem*>(&prototype);
    return elem;
  }
  SwarmElem* elem = engine::instantiate(prototype, parent);
  if (kind.poolable) elem->madeFrom = const_cast<SwarmElem*>(&prototype);
  return elem;
}

void SwarmElemPool::Release(SwarmElem& elem) {
  engine::GameObject& object = elem.gameObject();
  const Kind* kind = Find(elem.madeFrom.get());
  if (kind && kind->poolable && object.scene() == &scene_ && object.alive())
    scene_.recycle(&object, *this);
  else if (engine::Scene* owner = object.scene())
    owner->destroy(&object);
}

void SwarmElemPool::recycled(engine::GameObject& object, engine::Object*) {
  SwarmElem* elem = object.alive() ? object.getComponent<SwarmElem>() : nullptr;
  Kind* kind = elem ? Find(elem->madeFrom.get()) : nullptr;
  if (!kind) {
    if (object.alive()) scene_.destroy(&object);
    return;
  }
  // Listeners from elsewhere went with the old life, as they would with the object.
  targets_.clear();
  object.getComponentsInChildren(targets_, true);
  for (HitTarget* target : targets_) {
    target->onHit.clear();
    target->onDie.clear();
  }
  object.transform().setParent(&Keeper(), false);
  kind->kept.emplace_back(elem);
}

int SwarmElemPool::KeptCount() const {
  int count = 0;
  for (const Kind& kind : kinds_)
    count += static_cast<int>(std::count_if(kind.kept.begin(), kind.kept.end(),
                                            [](const engine::Ref<SwarmElem>& e) { return static_cast<bool>(e); }));
  return count;
}
