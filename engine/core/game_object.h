#pragma once
// Scene objects: a name, an active flag, a Transform and an ordered list of components.
//
// Objects live either in a scene (created with Scene::createObject or instantiated) or in
// the asset space of the content library (templates); asset-space objects are never active
// in the hierarchy and their components never receive callbacks.
//
// Default component searches over descendants skip objects that are not active in the
// hierarchy; pass includeInactive to see them. Descendant searches run depth first, parent
// before children; ancestor searches start at the object itself and go up.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class GameObject : public Object {
 public:
  ~GameObject() override;

  Transform& transform() { return *transform_; }
  const Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }
  bool isAsset() const { return scene_ == nullptr; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // Adds a component; on an active scene object it is awoken and enabled at once.
  template <typename T, typename... Args>
  T* addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* component = Component::withFrameCallbacks(owned.get());
    attach(std::move(owned));
    return component;
  }
  // Adds a component made elsewhere (the content loader and cloning pass Component).
  template <typename T>
  T* addComponent(std::unique_ptr<T> component) {
    static_assert(std::is_base_of_v<Component, T>);
    T* c = Component::withFrameCallbacks(component.get());
    attach(std::move(component));
    return c;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <typename T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) return t;
    return nullptr;
  }
  template <typename T>
  void getComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
  }
  template <typename T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !isAsset()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* child : transform_->children())
      if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !isAsset()) return;
    getComponents(out);
    for (Transform* child : transform_->children()) child->gameObject().getComponentsInChildren(out, includeInactive);
  }
  template <typename T>
  T* getComponentInParent(bool includeInactive = false) const {
    for (const GameObject* o = this; o; o = o->parentObject())
      if (includeInactive || o->activeInHierarchy_ || o->isAsset())
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }

  GameObject* parentObject() const;

 private:
  friend class Scene;
  friend class Transform;
  friend class ContentLibrary;
  friend class Cloner;
  GameObject(std::string name, Scene* scene);

  Component* attach(std::unique_ptr<Component> component);
  void detachRoot();
  void attachRoot();
  void moveToScene(Scene* scene);
  // Recomputes activeInHierarchy for this subtree and delivers awake/enable/disable.
  void refreshActive();
  // For new hierarchies: set the flags of the whole subtree first, then deliver awake and
  // enable depth first, so every object is findable before the first awake runs.
  void markActiveFlags();
  void deliverActivation();

  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool constructing_ = false;  // callbacks held back while a clone or load fills fields
  bool recycled_ = false;      // kept by Scene::recycle until Cloner::reuse makes it a copy
  std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* Component::getComponent() const {
  return gameObject_->getComponent<T>();
}
template <typename T>
T* Component::getComponentInChildren(bool includeInactive) const {
  return gameObject_->getComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::getComponentInParent(bool includeInactive) const {
  return gameObject_->getComponentInParent<T>(includeInactive);
}
template <typename T>
void Component::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  gameObject_->getComponentsInChildren<T>(out, includeInactive);
}

}  // namespace engine
