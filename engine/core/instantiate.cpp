/*
 * Copies object hierarchies in steps that must keep their order: copyTree builds the nodes and
 * components and records each original with its copy in context_, copyFields fills the registered
 * fields through that table, and place links the roots and lets callbacks run. Fields wait until
 * the trees are built because a reference may point to a node copied later. reuse takes another
 * path: it matches a recycled hierarchy against the original, filling a caller's table, then
 * overwrites the hierarchy in place and activates it.
 */
#include "engine/core/instantiate.h"

#include <typeinfo>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

GameObject* Cloner::copyTree(const GameObject& original) { return copyNode(original, nullptr); }

GameObject* Cloner::copyNode(const GameObject& original, GameObject* parentCopy) {
  auto* copy = new GameObject(original.name(), scene_);
  // Stays set until place, so components added below are not awoken before their fields are
  // filled.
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
  // Starts at 1 because the new object already has its Transform, whose pose and table entry are
  // set above.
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
  components_.clear();
}

void Cloner::place(const std::vector<std::pair<GameObject*, Transform*>>& roots) {
  for (GameObject* node : nodes_) node->constructing_ = false;
  nodes_.clear();
  // Asset-space copies end here: the parents in roots are not used and nothing is activated.
  if (!scene_) return;
  for (auto [root, parent] : roots) {
    if (parent)
      root->transform_->linkUnder(parent);
    else
      scene_->roots_.push_back(root);
  }
  // Two passes, so an awake in the first root already finds the flags of the later roots set.
  for (auto [root, parent] : roots) root->markActiveFlags();
  for (auto [root, parent] : roots) root->deliverActivation();
}

// Walks both trees in step and fills map on the way, so a false result can leave entries for the
// part that matched. A dead component on either side rules the match out.
bool Cloner::sameShape(const GameObject& original, GameObject& kept, CloneContext& map) {
  const auto& from = original.components_;
  const auto& to = kept.components_;
  if (!kept.alive() || kept.dying_ || from.size() != to.size()) return false;
  for (std::size_t i = 0; i < from.size(); ++i) {
    if (!from[i]->alive() || !to[i]->alive() || typeid(*from[i]) != typeid(*to[i])) return false;
    map.map[from[i].get()] = to[i].get();
  }
  map.map[&original] = &kept;
  const auto& fromChildren = original.transform_->children_;
  const auto& toChildren = kept.transform_->children_;
  if (fromChildren.size() != toChildren.size()) return false;
  for (std::size_t i = 0; i < fromChildren.size(); ++i)
    if (!sameShape(fromChildren[i]->gameObject(), toChildren[i]->gameObject(), map)) return false;
  return true;
}

// Relies on sameShape having returned true: components and children are paired by index without
// further checks.
void Cloner::resetNode(const GameObject& original, GameObject& kept, const CloneContext& map) {
  const Transform& from = original.transform();
  Transform& to = kept.transform();
  to.setLocalPositionAndRotation(from.localPosition(), from.localRotation());
  to.setLocalScale(from.localScale());
  kept.activeSelf_ = original.activeSelf_;
  for (std::size_t i = 1; i < original.components_.size(); ++i) {
    Component* c = kept.components_[i].get();
    c->enabled_ = original.components_[i]->enabled_;
    copyObjectFields(c, original.components_[i].get(), map);
  }
  for (std::size_t i = 0; i < from.children_.size(); ++i)
    resetNode(from.children_[i]->gameObject(), to.children_[i]->gameObject(), map);
}

bool Cloner::reuse(const GameObject& original, GameObject& kept, Transform* parent, CloneContext& map) {
  Scene* scene = kept.scene_;
  if (!kept.recycled_ || !scene || (parent && parent->gameObject().scene_ != scene) || !sameShape(original, kept, map))
    return false;
  kept.recycled_ = false;
  // Inactive while it moves and takes the original's values: nothing is told yet.
  kept.transform_->setParent(parent, false);
  // sameShape has mapped the whole tree by now, so a field may refer to a node that this walk
  // reaches later.
  resetNode(original, kept, map);
  kept.markActiveFlags();
  kept.deliverActivation();
  return true;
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
