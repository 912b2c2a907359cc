/*
 * Converts between local and world poses and keeps the transform hierarchy consistent. Poses sit
 * in a TransformStore slot reached through store_ and index_; parent and child pointers are kept
 * here and mirrored in the store as slot indices, so both must change together. World setters
 * express the value in the parent's space and end in the local setters. Reparenting runs through
 * setParent, which detaches, changes scene or store if needed, links, and then restores the world
 * pose if asked.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/game_object.h"
#include "engine/math/conventions.h"

namespace engine {

Transform::Transform() : Transform(TransformStore::assetSpace()) {}

Transform::Transform(TransformStore& store) : store_(&store), index_(store.allocate(this)) {}

Transform::~Transform() { store_->release(index_); }

// Multiplies scales component by component up the parent chain, ignoring rotations: local (1, 3,
// 1) under a parent of (2, 1, 1) gives (2, 3, 1).
glm::vec3 Transform::lossyScale() const {
  const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
  return parentScale * localScale();
}

void Transform::setPosition(const glm::vec3& p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }

void Transform::setRotation(const glm::quat& q) {
  // World rotation is parent * local, so the parent's inverse goes on the left.
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  if (!parent_) return setLocalPositionAndRotation(p, q);
  setLocalPositionAndRotation(parent_->inverseTransformPoint(p), glm::inverse(parent_->rotation()) * q);
}

glm::vec3 Transform::eulerAngles() const { return quatToEuler(rotation()); }
void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(eulerToQuat(degrees)); }
glm::vec3 Transform::localEulerAngles() const { return quatToEuler(localRotation()); }
void Transform::setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(eulerToQuat(degrees)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::setForward(const glm::vec3& direction) { setRotation(lookRotation(direction, {0, 1, 0})); }

void Transform::lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
  const glm::vec3 dir = worldPoint - position();
  // Points closer than 1e-6 give no usable direction; the rotation is kept.
  if (glm::dot(dir, dir) < 1e-12f) return;
  setRotation(lookRotation(dir, worldUp));
}

void Transform::rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
  const glm::quat delta = eulerToQuat(eulerDegrees);
  // Multiplying on the left turns about the world axes, on the right about the transform's own
  // axes.
  if (worldSpace)
    setRotation(delta * rotation());
  else
    setLocalRotation(localRotation() * delta);
}

void Transform::rotateAround(const glm::vec3& pivot, const glm::vec3& axis, float degrees) {
  const glm::quat q = angleAxis(degrees, axis);
  // Turns the offset from the pivot, then adds the pivot back: from (1, 0, 0), 180 degrees about y
  // around (3, 0, 0) lands at (5, 0, 0).
  setPositionAndRotation(pivot + q * (position() - pivot), q * rotation());
}

void Transform::translate(const glm::vec3& delta, bool worldSpace) {
  setPosition(position() + (worldSpace ? delta : transformDirection(delta)));
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const { return worldMatrix().transformPoint(local); }

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

// Applies rotation only, so length is kept and scale has no effect, unlike transformVector, which
// goes through the world matrix.
glm::vec3 Transform::transformDirection(const glm::vec3& local) const { return rotation() * local; }

glm::vec3 Transform::inverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(rotation()) * world;
}

glm::vec3 Transform::transformVector(const glm::vec3& local) const { return worldMatrix().transformVector(local); }

void Transform::detachFromParent() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
  store_->setParent(index_, -1);
}

// Takes its own new slot first, because each child, once moved, is linked to that new index. The
// link above the subtree's top is left to linkUnder.
void Transform::moveToStore(TransformStore& to) {
  index_ = store_->moveSlotTo(index_, to);
  store_ = &to;
  for (Transform* c : children_) {
    c->moveToStore(to);
    to.setParent(c->index_, index_);
  }
}

void Transform::linkUnder(Transform* parent) {
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    if (parent->store_ != store_) moveToStore(*parent->store_);
  }
  // Must follow the store move, which changes index_; -1 marks a root.
  store_->setParent(index_, parent ? parent->index_ : -1);
  poseChanged();
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && (parent == this || parent->isChildOf(this))) return;  // no cycles
  // Read before detaching, while the old parent still contributes to the world pose.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  GameObject& object = gameObject();
  detachFromParent();
  object.detachRoot();
  if (parent && parent->gameObject().scene_ != object.scene_) object.moveToScene(parent->gameObject().scene_);
  linkUnder(parent);
  if (!parent) object.attachRoot();
  if (worldPositionStays) {
    setPositionAndRotation(worldPos, worldRot);
    const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    // The floor avoids dividing by a zero parent scale; world scale 6 under parent scale 2 gives
    // local 3.
    setLocalScale(worldScale / glm::max(parentScale, glm::vec3(1e-6f)));
  }
  object.refreshActive();
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  std::erase(siblings, this);
  // Clamped after the erase, so the size counts only the other siblings: with two others, index 5
  // becomes 2, the end.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
}

// Relies on the clamp in setSiblingIndex to turn the huge index into the last place.
void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }
void Transform::setAsFirstSibling() { setSiblingIndex(0); }

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// A transform counts as a child of itself; a null ancestor gives false.
bool Transform::isChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->gameObject().name() != head) continue;
    if (slash == std::string_view::npos) return c;
    // On failure the search goes on to the next sibling of the same name, so "arm/hand" is found
    // even if only the second "arm" has a "hand".
    if (Transform* found = c->find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

}  // namespace engine
