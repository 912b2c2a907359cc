/*
 * Copies object hierarchies in three steps that must run in order: copyTree makes the objects and
 * components, copyFields fills them in, and place links the roots and activates them. The steps
 * share a map from originals to copies, so fields are copied after the last tree is in it. Until
 * place runs, the copies are marked as under construction and get no callbacks.
 */
#include "engine/core/instantiate.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

GameObject* Cloner::copyTree(const GameObject& original) { return copyNode(original, nullptr); }

GameObject* Cloner::copyNode(const GameObject& original, GameObject* parentCopy) {
  auto* copy = new GameObject(original.name(), scene_);
  copy->constructing_ = true;
  copy->activeSelf_ = original.activeSelf_;
  const Transform& from = original.transform();
  Transform& to = copy->transform();
  to.setLocalPositionAndRotation(from.localPosition(), from.localRotation());
  to.setLocalScale(from.localScale());
  context_.map[&original] = copy;
  context_.map[&from] = &to;
  nodes_.push_back(copy);
  if (parentCopy) to.linkUnder(&parentCopy->transform());
  // Index 0 is the Transform, which the constructor has already made.
  for (std::size_t i = 1; i < original.components_.size(); ++i) {
    const Component* c = original.components_[i].get();
    if (!c->alive()) continue;
    const TypeInfo* type = c->typeInfo();
    if (!type || !type->create) {
      logError("Cannot copy component of unregistered type on " + original.name());
      continue;
    }
    std::unique_ptr<Object> made = type->create();
    auto* mc = static_cast<Component*>(made.release());
    mc->setName(c->name());
    mc->enabled_ = c->enabled_;
    copy->addComponent(std::unique_ptr<Component>(mc));
    context_.map[c] = mc;
    components_.emplace_back(c, mc);
  }
  for (const Transform* child : from.children())
    if (child->gameObject().alive()) copyNode(child->gameObject(), copy);
  return copy;
}

void Cloner::copyFields() {
  for (auto& [original, copy] : components_) copyObjectFields(copy, original, context_);
  // Emptied so a later call does not copy the same fields again.
  components_.clear();
}

void Cloner::place(const std::vector<std::pair<GameObject*, Transform*>>& roots) {
  // markActiveFlags reads this flag, so it is cleared on all nodes before any root is marked.
  for (GameObject* node : nodes_) node->constructing_ = false;
  nodes_.clear();
  if (!scene_) return;
  for (auto [root, parent] : roots) {
    if (parent)
      root->transform_->linkUnder(parent);
    else
      scene_->roots_.push_back(root);
  }
  for (auto [root, parent] : roots) root->markActiveFlags();
  // With roots A and B, both are linked and marked before A's callbacks run, so these find B in
  // place with its flags set.
  for (auto [root, parent] : roots) root->deliverActivation();
}

GameObject* instantiate(const GameObject& original, Transform* parent) {
  Scene* scene = parent ? parent->gameObject().scene() : Scene::current();
  Cloner cloner(scene);
  GameObject* copy = cloner.copyTree(original);
  cloner.copyFields();
  cloner.place(copy, parent);
  return copy;
}

}  // namespace engine
