#pragma once
// Colliders: the shapes physics queries find. Centre and size are in the object's local
// space, scaled, rotated and moved by its transform. A collider is in its scene's query
// world while it is enabled and its object active; disabled colliders and colliders of
// inactive objects are never found. Shape fields are set through the setters, which tell
// the query world at once; like transforms, they reach its shapes at its next sync (see
// physics_world.h).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/transform.h"
#include "engine/physics/shape.h"

namespace engine {

class PhysicsWorld;
struct ColliderReflection;

class Collider : public Component {
 public:
  ~Collider() override;

  const glm::vec3& center() const { return center_; }
  void setCenter(const glm::vec3& center) { setField(center_, center); }
  // 0..31, matched against the queries' layer masks.
  int layer() const { return layer_; }
  void setLayer(int layer) { setField(layer_, layer); }

  // The shape in world space from the transform as it is now.
  virtual Shape worldShape() const = 0;
  // The bit of `layer` in a layer mask (layers outside 0..31 are clamped into it).
  std::uint32_t layerBit() const { return 1u << (layer_ < 0 ? 0 : layer_ > 31 ? 31 : layer_); }

 protected:
  explicit Collider(ShapeKind kind) : kind_(kind) {}
  void onEnable() final;
  void onDisable() final;
  // Sets a shape field; only a new value reaches the world (at its next sync).
  template <typename T>
  void setField(T& field, const T& value) {
    if (field == value) return;
    field = value;
    fieldsChanged();
  }

  // The object's transform, through a pointer cached once enabled (the sync reads
  // thousands of them).
  const Transform& pose() const { return pose_ ? *pose_ : transform(); }

  // Where a point of local space lands in world space, and the scale along each local
  // axis. A root object's world pose is its local one, which spares building its matrix.
  struct Placement {
    glm::vec3 center;
    glm::vec3 scale;
  };
  static Placement placementOf(const Transform& t, const glm::vec3& local) {
    return placementAt(t.store(), t.storeSlot(), local);
  }
  // The same from the transform's slot in its store.
  static Placement placementAt(TransformStore& store, int slot, const glm::vec3& local) {
    if (store.parentOf(slot) >= 0) return placementFromMatrix(store.worldMatrix(slot), local);
    return rootPlacement(store.local(slot), local);
  }
  static Placement rootPlacement(const TransformStore::Local& l, const glm::vec3& local) {
    const glm::vec3 offset = local == glm::vec3(0.0f) ? local : l.rotation * (l.scale * local);
    return {l.position + offset, {std::abs(l.scale.x), std::abs(l.scale.y), std::abs(l.scale.z)}};
  }
  static Placement placementFromMatrix(const Affine& m, const glm::vec3& local) {
    const glm::vec3 x = m.axis(0), y = m.axis(1), z = m.axis(2);
    return {m.transformPoint(local), glm::sqrt(glm::vec3(glm::dot(x, x), glm::dot(y, y), glm::dot(z, z)))};
  }

 private:
  friend class PhysicsWorld;
  friend struct ColliderReflection;
  void fieldsChanged();
  glm::vec3 center_{0.0f};
  int layer_ = 0;
  const Transform* pose_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  int slot_ = -1;  // its place in the world
  const ShapeKind kind_;
};

// Sphere colliders, the common kind, come from one arena, so the sync's field check walks
// them almost in sequence.
class SphereCollider final : public Collider, public ArenaAllocated<SphereCollider> {
 public:
  SphereCollider() : Collider(ShapeKind::Sphere) {}
  float radius() const { return radius_; }
  void setRadius(float radius) { setField(radius_, radius); }
  Shape worldShape() const override {
    SphereShape sphere;
    worldSphere(sphere);
    return sphere;
  }
  // The radius scales with the largest axis scale of the transform. Written into the
  // caller's storage: the sync computes thousands of these, and a returned value would
  // make each caller wait for it to be reassembled in memory.
  void worldSphere(SphereShape& out) const {
    worldSphereAt(pose().store(), pose().storeSlot(), center(), radius_, out);
  }
  // The same from a transform's slot in its store and the fields (the sync keeps both).
  static void worldSphereAt(TransformStore& store, int slot, const glm::vec3& center, float radius, SphereShape& out) {
    if (store.parentOf(slot) < 0) return rootSphere(store.local(slot), center, radius, out);
    const Placement p = placementFromMatrix(store.worldMatrix(slot), center);
    out.center = p.center;
    out.radius = std::abs(radius) * std::max(std::max(p.scale.x, p.scale.y), p.scale.z);
  }
  // The same for a root object, whose world pose is its local one.
  static void rootSphere(const TransformStore::Local& l, const glm::vec3& center, float radius, SphereShape& out) {
    out.center = center == glm::vec3(0.0f) ? l.position : rootCenter(l, center);
    out.radius = rootRadius(l, radius);
  }
  static glm::vec3 rootCenter(const TransformStore::Local& l, const glm::vec3& center) {
    return l.position + l.rotation * (l.scale * center);
  }
  static float rootRadius(const TransformStore::Local& l, float radius) {
    return std::abs(radius) * std::max(std::max(std::abs(l.scale.x), std::abs(l.scale.y)), std::abs(l.scale.z));
  }

 private:
  friend struct ColliderReflection;
  float radius_ = 0.5f;
};

class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(ShapeKind::Box) {}
  const glm::vec3& size() const { return size_; }
  void setSize(const glm::vec3& size) { setField(size_, size); }
  Shape worldShape() const override;

 private:
  friend struct ColliderReflection;
  glm::vec3 size_{1.0f};
};

enum class CapsuleDirection { X, Y, Z };

class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() : Collider(ShapeKind::Capsule) {}
  float radius() const { return radius_; }
  void setRadius(float radius) { setField(radius_, radius); }
  // End to end, caps included.
  float height() const { return height_; }
  void setHeight(float height) { setField(height_, height); }
  CapsuleDirection direction() const { return direction_; }
  void setDirection(CapsuleDirection direction) { setField(direction_, direction); }
  // The height scales with the transform's scale along the direction, the radius with
  // the larger of the two other axis scales.
  Shape worldShape() const override;

 private:
  friend struct ColliderReflection;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace engine
