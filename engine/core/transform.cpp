#include "engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/game_object.h"
#include "engine/math/conventions.h"

namespace engine {

namespace {

// The local matrix T * R * S built directly: rotation columns scaled, translation last.
glm::mat4 localMatrix(const glm::vec3& p, const glm::quat& q, const glm::vec3& s) {
  const glm::mat3 r = glm::mat3_cast(q);
  return {glm::vec4(r[0] * s.x, 0.0f), glm::vec4(r[1] * s.y, 0.0f), glm::vec4(r[2] * s.z, 0.0f), glm::vec4(p, 1.0f)};
}

// a * b for affine matrices (last row 0, 0, 0, 1): a 3x3 product and a translation.
glm::mat4 affineProduct(const glm::mat4& a, const glm::mat4& b) {
  const glm::mat3 a3(a);
  return {glm::vec4(a3 * glm::vec3(b[0]), 0.0f), glm::vec4(a3 * glm::vec3(b[1]), 0.0f),
          glm::vec4(a3 * glm::vec3(b[2]), 0.0f), glm::vec4(a3 * glm::vec3(b[3]) + glm::vec3(a[3]), 1.0f)};
}

}  // namespace

void Transform::markDirty() {
  hasChanged = true;
  if (dirty_) return;  // descendants of a dirty node are already dirty (and moved on)
  dirty_ = true;
  ++poseRevision_;
  for (Transform* c : children_) c->markDirty();
}

void Transform::setLocalRotation(const glm::quat& q) {
  localRotation_ = q;
  poseChanged();
}

void Transform::setLocalScale(const glm::vec3& s) {
  localScale_ = s;
  poseChanged();
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (!dirty_) return localToWorld_;
  const glm::mat4 local = localMatrix(localPosition_, localRotation_, localScale_);
  if (parent_) {
    localToWorld_ = affineProduct(parent_->localToWorldMatrix(), local);
    worldRotation_ = parent_->rotation() * localRotation_;
  } else {
    localToWorld_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
  return localToWorld_;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

glm::quat Transform::rotation() const {
  localToWorldMatrix();
  return worldRotation_;
}

glm::vec3 Transform::lossyScale() const {
  const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
  return parentScale * localScale_;
}

void Transform::setPosition(const glm::vec3& p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }

void Transform::setRotation(const glm::quat& q) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  if (!parent_) return setLocalPositionAndRotation(p, q);
  setLocalPositionAndRotation(parent_->inverseTransformPoint(p), glm::inverse(parent_->rotation()) * q);
}

glm::vec3 Transform::eulerAngles() const { return quatToEuler(rotation()); }
void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(eulerToQuat(degrees)); }
glm::vec3 Transform::localEulerAngles() const { return quatToEuler(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(eulerToQuat(degrees)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::setForward(const glm::vec3& direction) { setRotation(lookRotation(direction, {0, 1, 0})); }

void Transform::lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
  const glm::vec3 dir = worldPoint - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  setRotation(lookRotation(dir, worldUp));
}

void Transform::rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
  const glm::quat delta = eulerToQuat(eulerDegrees);
  if (worldSpace)
    setRotation(delta * rotation());
  else
    setLocalRotation(localRotation_ * delta);
}

void Transform::rotateAround(const glm::vec3& pivot, const glm::vec3& axis, float degrees) {
  const glm::quat q = angleAxis(degrees, axis);
  setPositionAndRotation(pivot + q * (position() - pivot), q * rotation());
}

void Transform::translate(const glm::vec3& delta, bool worldSpace) {
  setPosition(position() + (worldSpace ? delta : transformDirection(delta)));
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::transformDirection(const glm::vec3& local) const { return rotation() * local; }

glm::vec3 Transform::inverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(rotation()) * world;
}

glm::vec3 Transform::transformVector(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 0.0f));
}

void Transform::detachFromParent() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && (parent == this || parent->isChildOf(this))) return;  // no cycles
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  GameObject& object = gameObject();
  detachFromParent();
  object.detachRoot();
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    if (parent_->gameObject().scene_ != object.scene_) object.moveToScene(parent_->gameObject().scene_);
  } else {
    object.attachRoot();
  }
  dirty_ = false;
  markDirty();
  if (worldPositionStays) {
    setPositionAndRotation(worldPos, worldRot);
    const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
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
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
}

void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }
void Transform::setAsFirstSibling() { setSiblingIndex(0); }

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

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
    if (Transform* found = c->find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

}  // namespace engine
