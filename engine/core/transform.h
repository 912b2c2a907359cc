#pragma once
// Transforms: local position, rotation and scale under an optional parent, with world
// values derived through cached affine matrices.
//
// A Transform is a handle: its pose lives in the scene's TransformStore (see
// transform_store.h), one contiguous slot per transform, and follows the object when it
// moves to another scene's hierarchy. A pose write marks the slot dirty (a node with
// children marks its subtree, stopping at nodes already dirty); the scene brings world
// values up to date top-down at the frame's fixed points, and a read in between resolves
// what it needs on demand, so every read is exact. What changed is recorded in the store,
// by slot, for the consumers that scan it (the physics and render worlds, the swarm).
//
// Conventions: +Y up, forward is local +Z, right is local +X (see engine/math/conventions.h).

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/block_arena.h"
#include "engine/core/component.h"
#include "engine/core/transform_store.h"

namespace engine {

// Transforms come from one arena, so that objects created together have their handles
// side by side.
class Transform : public Component, public ArenaAllocated<Transform> {
 public:
  Transform();
  ~Transform() override;

  glm::vec3 localPosition() const { return store_->localPosition(index_); }
  glm::quat localRotation() const { return store_->localRotation(index_); }
  glm::vec3 localScale() const { return store_->localScale(index_); }
  void setLocalPosition(const glm::vec3& p) {
    store_->positionForWrite(index_) = p;
    poseChanged();
  }
  void setLocalRotation(const glm::quat& q) {
    store_->rotationForWrite(index_) = q;
    poseChanged();
  }
  void setLocalScale(const glm::vec3& s) {
    store_->scaleForWrite(index_) = s;
    poseChanged();
  }
  void setLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    store_->positionForWrite(index_) = p;
    store_->rotationForWrite(index_) = q;
    poseChanged();
  }

  glm::vec3 position() const { return worldMatrix().position(); }
  glm::quat rotation() const { return store_->worldRotation(index_); }
  glm::vec3 lossyScale() const;
  void setPosition(const glm::vec3& p);
  void setRotation(const glm::quat& q);
  void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  // Euler angles in degrees (roll Z, then pitch X, then yaw Y), each read back in [0, 360).
  glm::vec3 eulerAngles() const;
  void setEulerAngles(const glm::vec3& degrees);
  glm::vec3 localEulerAngles() const;
  void setLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  // Rotates so that the forward axis points along the direction (world up kept as up).
  void setForward(const glm::vec3& direction);
  void lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});
  void rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
  void rotateAround(const glm::vec3& pivot, const glm::vec3& axis, float degrees);
  void translate(const glm::vec3& delta, bool worldSpace = true);

  // The world matrix as an affine 3x4 (see Affine; valid until the next transform is made).
  const Affine& worldMatrix() const { return store_->worldMatrix(index_); }
  glm::mat4 localToWorldMatrix() const { return worldMatrix().toMat4(); }
  glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 transformDirection(const glm::vec3& local) const;
  glm::vec3 inverseTransformDirection(const glm::vec3& world) const;
  glm::vec3 transformVector(const glm::vec3& local) const;

  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world pose; otherwise the local values are kept.
  void setParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int index) const { return children_.at(index); }
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsLastSibling();
  void setAsFirstSibling();
  Transform* root();
  bool isChildOf(const Transform* ancestor) const;
  // Direct child by name, or a path of names separated by '/'.
  Transform* find(std::string_view path) const;

  // The store holding this transform's pose and its slot there (the slot changes when the
  // object moves to another scene's hierarchy).
  TransformStore& store() const { return *store_; }
  int storeSlot() const { return index_; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Cloner;
  friend class ContentLibrary;
  // For a new object: its pose lives in the store of its scene (or of the asset space).
  explicit Transform(TransformStore& store);
  // This node's own pose changed: its world values and those of its subtree are stale.
  void poseChanged() { store_->poseChanged(index_); }
  // Links this transform as the last child of parent (nullptr: none), moving its subtree to
  // the parent's store when that is another; world values change.
  void linkUnder(Transform* parent);
  void detachFromParent();
  void moveToStore(TransformStore& to);

  TransformStore* store_;
  int index_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine
