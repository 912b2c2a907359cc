#include "toolkit/pooling/pooled_object.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "toolkit/pooling/pools_manager.h"

namespace VORN::OndraToolkit::Pooling {
namespace {

void collectActive(const engine::GameObject& go, std::vector<PooledObjectListener*>& out) {
  go.getComponents(out);
  for (const engine::Transform* child : go.transform().children()) {
    const engine::GameObject& childObject = child->gameObject();
    if (childObject.alive() && childObject.activeSelf()) collectActive(childObject, out);
  }
}

// A listener destroyed by an earlier listener of the same call is skipped.
bool listenerAlive(PooledObjectListener* listener) {
  const auto* component = dynamic_cast<const engine::Component*>(listener);
  return !component || component->alive();
}

}  // namespace

void PooledObject::collectListeners() {
  listeners_.clear();
  collectActive(gameObject(), listeners_);
}

void PooledObject::Use() {
  used = true;
  collectListeners();
  // Indexed walk: a listener may obtain or release other objects meanwhile.
  for (std::size_t i = 0; i < listeners_.size(); ++i)
    if (listenerAlive(listeners_[i])) listeners_[i]->OnReset();
}

void PooledObject::Release() {
  used = false;
  collectListeners();
  for (std::size_t i = 0; i < listeners_.size(); ++i)
    if (listenerAlive(listeners_[i])) listeners_[i]->OnRelease();
}

void PooledObject::onDestroy() {
  if (poolId == -1) return;
  // A manager going away with its pooled objects (one hierarchy, or the scene unloading)
  // is the pools' own clean-up, not a misuse.
  if (!PoolsManager::Instance()) return;
  engine::logWarning("Pooled object " + gameObject().name() +
                     "destroyed whereas not ready. You should not destroy a pooled , but use the PoolsManager");
}

namespace {
const engine::Reflect<PooledObject, engine::Component> reflectPooledObject{"PooledObject", [](auto&) {}};
}  // namespace

}  // namespace VORN::OndraToolkit::Pooling
