#pragma once
// Marks a template as pooled, and tracks each instance's pool and state. A template and
// every object made without a manager keep pool id -1: releasing them destroys them.

#include <vector>

#include "engine/core/component.h"
#include "toolkit/pooling/pooled_object_listener.h"

namespace VORN::OndraToolkit::Pooling {

class PoolsManager;

class PooledObject : public engine::Component {
 public:
  // Id of the pool the object belongs to; -1 when not pooled.
  int PoolId() const { return poolId; }
  // True while handed out, false while waiting in its pool's free list.
  bool Used() const { return used; }

  // Handed out: used, then OnReset on every listener of the object's hierarchy.
  void Use();
  // Taken back: not used, then OnRelease on every listener of the object's hierarchy.
  void Release();
  void AddToPool(int newPoolId) { poolId = newPoolId; }
  void RemoveFromPool() { poolId = -1; }

  void onDestroy() override;

 private:
  friend class PoolsManager;

  // Listeners on the object and on descendants whose own active flag is set (a switched
  // off child hides its subtree). The object's own flag does not matter: Use runs on
  // objects handed out inactive and Release on objects just deactivated, and their
  // listeners must still hear about it.
  void collectListeners();

  int poolId = -1;
  bool used = true;
  int usedSlot_ = -1;                             // index in the pool's handed-out list, -1 when not in it
  std::vector<PooledObjectListener*> listeners_;  // reused between calls
};

}  // namespace VORN::OndraToolkit::Pooling
