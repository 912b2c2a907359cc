#pragma once
// Lookups for a component a caller needs on its own scene object, its descendants or its
// ancestors, optionally cached in a field of the caller. They never log: the caller gets a
// result or false and decides.
//
// A cache holding a destroyed component counts as empty in every cached form, so the
// lookup runs again rather than reporting success with a dead component.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace VORN::OndraToolkit {

class ComponentsUtils {
 public:
  // The first T on parent's own scene object, or nullptr.
  template <typename T>
  static T* GetRequiredComponent(const engine::Component* parent) {
    return parent ? parent->getComponent<T>() : nullptr;
  }

  // Keeps a live cached component; otherwise looks T up on parent's own scene object and
  // stores the result (possibly none). True when the cache holds a component afterwards.
  template <typename T>
  static bool GetRequiredComponent(const engine::Component* parent, engine::Ref<T>& componentToFind) {
    if (componentToFind) return true;
    componentToFind = GetRequiredComponent<T>(parent);
    return static_cast<bool>(componentToFind);
  }

  // As above, searching parent's object and then its descendants, depth first, skipping
  // inactive scene objects.
  template <typename T>
  static bool GetRequiredComponentInChildren(const engine::Component* parent, engine::Ref<T>& componentToFind) {
    if (componentToFind) return true;
    componentToFind = parent ? parent->getComponentInChildren<T>() : nullptr;
    return static_cast<bool>(componentToFind);
  }

  // As above, searching parent's object and then its ancestors, nearest first.
  template <typename T>
  static bool GetRequiredComponentInParent(const engine::Component* parent, engine::Ref<T>& componentToFind) {
    if (componentToFind) return true;
    componentToFind = parent ? parent->getComponentInParent<T>() : nullptr;
    return static_cast<bool>(componentToFind);
  }
};

}  // namespace VORN::OndraToolkit
