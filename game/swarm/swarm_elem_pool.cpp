/*
 * Hands out swarm elements and takes them back, recycling those whose template consists solely of
 * parts known to reset. Make tries a kept object, then a spare made ahead, then a fresh copy, and
 * records the template in madeFrom. Release reads madeFrom to choose between keeping and
 * destroying, and kept strips the old listeners from an object that stays.
 */
#include "game/swarm/swarm_elem_pool.h"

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

// A component type not listed here keeps its whole template out of the pool. Add one only if its
// fields and its awake, enable and start callbacks restore all of its state.
bool Resettable(const engine::Component& c) {
  return dynamic_cast<const engine::Transform*>(&c) || dynamic_cast<const SwarmElem*>(&c) ||
         dynamic_cast<const HitTarget*>(&c) || dynamic_cast<const HitFlash*>(&c) ||
         dynamic_cast<const ScalePerHp*>(&c) || dynamic_cast<const Splitter*>(&c) ||
         dynamic_cast<const engine::MeshRenderer*>(&c) || dynamic_cast<const engine::SphereCollider*>(&c);
}

// One unlisted component on any descendant is enough to rule out the tree.
bool PoolableTree(const engine::GameObject& node) {
  for (const auto& c : node.components())
    if (!Resettable(*c)) return false;
  for (const engine::Transform* child : node.transform().children())
    if (!PoolableTree(child->gameObject())) return false;
  return true;
}

}  // namespace

bool SwarmElemPool::Poolable(const SwarmElem& prototype) {
  for (const Known& known : known_)
    if (known.prototype.get() == &prototype) return known.poolable;
  // Entries of templates that are gone are dropped before a new one is added, so the list does not
  // grow with dead ones.
  std::erase_if(known_, [](const Known& known) { return !known.prototype; });
  known_.push_back({const_cast<SwarmElem*>(&prototype), PoolableTree(prototype.gameObject())});
  return known_.back().poolable;
}

SwarmElem* SwarmElemPool::Make(const SwarmElem& prototype, engine::Transform* parent) {
  // Returns before madeFrom is set, which is how Release later knows to destroy this element.
  if (!Poolable(prototype)) return engine::instantiate(prototype, parent);
  SwarmElem* elem = nullptr;
  if (engine::GameObject* kept = Take(prototype.gameObject(), parent)) {
    elem = kept->getComponent<SwarmElem>();
    // A kept element still carries the group and motion state of its last life; a spare has not
    // been in play, so the branch below skips this.
    elem->Revive();
  } else if (engine::GameObject* spare = TakeSpare(prototype.gameObject(), parent)) {
    elem = spare->getComponent<SwarmElem>();
  } else {
    elem = engine::instantiate(prototype, parent);
  }
  elem->madeFrom = const_cast<SwarmElem*>(&prototype);
  return elem;
}

void SwarmElemPool::Reserve(const SwarmElem& prototype, int count) {
  if (Poolable(prototype)) TemplatePool::Reserve(prototype.gameObject(), count);
}

void SwarmElemPool::Release(SwarmElem& elem) {
  engine::GameObject& object = elem.gameObject();
  // Only copies of a template that takes part carry the template they were made from.
  const SwarmElem* prototype = elem.madeFrom.get();
  // An object of another scene, or one no longer alive, must not enter this pool. Such an object
  // goes to its own scene for destruction, and one without a scene is left alone.
  if (prototype && object.scene() == &scene() && object.alive())
    TemplatePool::Release(object, prototype->gameObject());
  else if (engine::Scene* owner = object.scene())
    owner->destroy(&object);
}

void SwarmElemPool::kept(engine::GameObject& object) {
  // Listeners from elsewhere went with the old life, as they would with the object.
  targets_.clear();
  object.getComponentsInChildren(targets_, true);
  for (HitTarget* target : targets_) {
    // Without this, subscribers of the former life would be called for the next one. A Splitter
    // subscribes again in its awake.
    target->onHit.clear();
    target->onDie.clear();
  }
}
