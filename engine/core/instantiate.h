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

 private:
  GameObject* copyNode(const GameObject& original, GameObject* parentCopy);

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
