#pragma once
// Instantiating: deep copies of object hierarchies (templates from the asset space, or scene
// objects). References that point inside the copied hierarchy are remapped to the copy;
// references to anything else (assets, other scene objects) stay shared. The copy keeps
// the original's local placement and active flags; when it lands active in a scene, its
// components are awoken and enabled at once, and start before their first update.

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"

namespace engine {

class Scene;

// Copies several hierarchies with one remapping table (a scene file's roots reference one
// another). scene == nullptr copies into the asset space (nested templates in content).
class Cloner {
 public:
  explicit Cloner(Scene* scene) : scene_(scene) {}
  // Copies the hierarchy without fields or callbacks; returns the copy's root.
  GameObject* copyTree(const GameObject& original);
  // Copies every registered field through the remapping table.
  void copyFields();
  // Parents each copied root; then activates them (awake, enable) where they land active.
  // Every root is in place before the first awake, so awake can find its siblings.
  void place(const std::vector<std::pair<GameObject*, Transform*>>& roots);
  void place(GameObject* copyRoot, Transform* parent) { place({{copyRoot, parent}}); }
  Object* copyOf(const Object* original) const { return context_.remap(const_cast<Object*>(original)); }

  // Makes a hierarchy the scene recycled (Scene::recycle) a new copy of original under
  // parent, as instantiate would: each node's local pose and active flag, each component's
  // enabled flag and registered fields as in original (references inside it remapped to
  // the kept hierarchy), then awake, enable and start as for a copy. False, with nothing
  // changed, when the kept hierarchy is not of original's shape (the same nodes, each with
  // components of the same types in the same order) or not recycled. map is the caller's
  // remapping table, kept from one reuse of the same original to the next so that it does
  // not allocate again.
  static bool reuse(const GameObject& original, GameObject& kept, Transform* parent, CloneContext& map);

 private:
  GameObject* copyNode(const GameObject& original, GameObject* parentCopy);
  static bool sameShape(const GameObject& original, GameObject& kept, CloneContext& map);
  static void resetNode(const GameObject& original, GameObject& kept, const CloneContext& map);

  Scene* scene_;
  CloneContext context_;
  std::vector<std::pair<const Component*, Component*>> components_;
  std::vector<GameObject*> nodes_;
};

// Instantiates under parent (nullptr: scene root) in the parent's scene or the current one.
GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);

// Instantiates the object holding the component; returns the copy's matching component.
template <typename T>
T* instantiate(const T& component, Transform* parent = nullptr) {
  static_assert(std::is_base_of_v<Component, T>);
  Scene* scene = parent ? parent->gameObject().scene() : Scene::current();
  Cloner cloner(scene);
  const GameObject& original = component.gameObject();
  GameObject* copy = cloner.copyTree(original);
  cloner.copyFields();
  T* result = static_cast<T*>(cloner.copyOf(&component));
  cloner.place(copy, parent);
  return result;
}

}  // namespace engine
