/*
 * Builds scene objects, frees them with their children, and works out which are active. Turning a
 * subtree on takes two passes, flags first and callbacks second; turning it off clears flags and
 * calls back in one walk down. The root helpers add and remove parentless objects in the scene's
 * root list.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene) : scene_(scene) {
  setName(std::move(name));
  // Goes in first, at index 0, which is why the cloner copies components from index 1.
  auto t = std::unique_ptr<Transform>(new Transform(scene ? scene->transforms() : TransformStore::assetSpace()));
  transform_ = t.get();
  t->gameObject_ = this;
  t->setName(this->name());
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Children are owned through the hierarchy; they were destroyed with this object.
  for (Transform* child : transform_->children_) delete &child->gameObject();
  // Emptied before components_ frees the Transform, which would otherwise still point at deleted
  // children.
  transform_->children_.clear();
}

GameObject* GameObject::parentObject() const {
  Transform* p = transform_->parent();
  return p ? &p->gameObject() : nullptr;
}

Component* GameObject::attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  if (c->name().empty()) c->setName(name());
  components_.push_back(std::move(component));
  if (activeInHierarchy_ && scene_) scene_->awakenComponent(c);
  return c;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActive();
}

void GameObject::refreshActive() {
  const GameObject* parent = parentObject();
  const bool parentActive = parent ? parent->activeInHierarchy_ : true;
  const bool now = scene_ && !constructing_ && !destroyed_ && activeSelf_ && parentActive;
  // Switching on a child under an inactive parent ends here: false before, false now.
  if (now == activeInHierarchy_) return;  // the subtree keeps its state too
  if (now) {
    // Every object of the subtree is active before the first awake or enable runs, so
    // those callbacks can find their children.
    markActiveFlags();
    deliverActivation();
    return;
  }
  // Cleared before the recursion, because each child reads this flag to learn that it is now
  // inactive.
  activeInHierarchy_ = false;
  // Callbacks may add or remove components; walk by index.
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i].get(); c->alive()) scene_->deactivateComponent(c);
  for (std::size_t i = 0; i < transform_->children_.size(); ++i) transform_->children_[i]->gameObject().refreshActive();
}

void GameObject::markActiveFlags() {
  const GameObject* parent = parentObject();
  const bool parentActive = parent ? parent->activeInHierarchy_ : true;
  activeInHierarchy_ = scene_ && !constructing_ && !destroyed_ && activeSelf_ && parentActive;
  for (Transform* child : transform_->children_) child->gameObject().markActiveFlags();
}

void GameObject::deliverActivation() {
  if (!activeInHierarchy_ || !scene_) return;
  // An awake may switch this object off, so the flag is read again before each component.
  for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i)
    if (Component* c = components_[i].get(); c->alive()) scene_->awakenComponent(c);
  for (std::size_t i = 0; i < transform_->children_.size(); ++i)
    transform_->children_[i]->gameObject().deliverActivation();
}

void GameObject::detachRoot() {
  // Has no effect once a parent is set, so it must run before the linking.
  if (transform_->parent() || !scene_) return;
  std::erase(scene_->roots_, this);
}

void GameObject::attachRoot() {
  if (!scene_ || transform_->parent() || destroyed_) return;
  if (std::find(scene_->roots_.begin(), scene_->roots_.end(), this) == scene_->roots_.end())
    scene_->roots_.push_back(this);
}

// Root lists and active flags stay as they are.
void GameObject::moveToScene(Scene* scene) {
  scene_ = scene;
  for (Transform* child : transform_->children_) child->gameObject().moveToScene(scene);
}

}  // namespace engine
