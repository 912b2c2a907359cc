#pragma once
// Transforms: local position, rotation and scale under an optional parent, with world
// values derived through cached matrices. A change marks the subtree dirty (stopping at an
// already-dirty node: its descendants are dirty too); world values are recomputed lazily.
// A leaf (no children) is marked without a walk, so per-step pose writes stay cheap.
// poseRevision() moves on whenever the world values may have changed, so a consumer (the
// physics sync) can tell what changed since it last looked without clearing shared flags.
//
// Layout: the fields a pose write touches (change flags, local position and rotation, the
// parent and the children) share one cache line, and the cached world matrix fills the
// next one, so loops over many transforms touch as few lines as possible.
//
// Conventions: +Y up, forward is local +Z, right is local +X (see engine/math/conventions.h).

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/block_arena.h"
#include "engine/core/component.h"

namespace engine {

// Transforms come from one arena, so that objects created together have their transforms
// side by side.
class Transform : public Component, public ArenaAllocated<Transform> {
 public:
  Transform() = default;

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    poseChanged();
  }
  void setLocalRotation(const glm::quat& q);
  void setLocalScale(const glm::vec3& s);
  void setLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    localPosition_ = p;
    localRotation_ = q;
    poseChanged();
  }

  glm::vec3 position() const;
  glm::quat rotation() const;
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

  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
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

  // Moves on with every change of this transform's world values (its own pose, an
  // ancestor's, a new parent): values read while it reads r are the values of revision r.
  // It moves once for the changes made before the world values are next computed.
  std::uint32_t poseRevision() const { return poseRevision_; }

 private:
  // Colder values, in the room before the aligned line.
  glm::vec3 localScale_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  std::uint32_t poseRevision_ = 0;

 public:
  // Set whenever the pose changes; consumers (e.g. physics sync) clear it.
  alignas(64) bool hasChanged = true;

 private:
  friend class GameObject;
  friend class Scene;
  friend class Cloner;
  friend class ContentLibrary;
  // This node's own pose changed: its world values and those of its subtree are stale.
  void poseChanged() {
    if (children_.empty()) {
      hasChanged = true;
      dirty_ = true;
      ++poseRevision_;
      return;
    }
    dirty_ = false;
    markDirty();
  }
  void markDirty();
  // After being linked under a new parent without setParent: world values change.
  void markDirtyFromParent() {
    dirty_ = false;
    markDirty();
  }
  void detachFromParent();

  // The rest of the pose-write line, after hasChanged.
  mutable bool dirty_ = true;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  // Read together with the flags above when world values are asked for.
  mutable glm::mat4 localToWorld_{1.0f};
};

}  // namespace engine
