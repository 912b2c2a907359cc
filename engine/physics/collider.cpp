/*
 * Registers the collider types for reflection, keeps each collider's membership of the physics
 * world in step with its enabled state, and turns box and capsule fields into world-space shapes.
 * Enabling caches the transform and adds the collider to the scene's world; disabling or
 * destroying removes it. In between, setter changes are reported to that world by slot.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

// The local axes in world space.
glm::mat3 axesOf(const Transform& t) { return glm::mat3_cast(t.parent() ? t.rotation() : t.localRotation()); }

// The comma operator discards the registration's result, so it can run as the initialiser of a
// constant.
const bool reflectCapsuleDirection =
    (reflectEnum<CapsuleDirection>(
         "CapsuleDirection", {{"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z}}),
     true);

}  // namespace

// Fields are private so that every write goes through a setter; the registry reaches them
// as a friend.
struct ColliderReflection {
  static bool describe() {
    // These statics are built once, in this order, so the base is registered before the shapes
    // that name it.
    static const Reflect<Collider, Component> collider{
        "Collider", [](auto& r) { r.field("center", &Collider::center_).field("layer", &Collider::layer_); }};
    static const Reflect<SphereCollider, Collider> sphere{"SphereCollider",
                                                          [](auto& r) { r.field("radius", &SphereCollider::radius_); }};
    static const Reflect<BoxCollider, Collider> box{"BoxCollider",
                                                    [](auto& r) { r.field("size", &BoxCollider::size_); }};
    static const Reflect<CapsuleCollider, Collider> capsule{"CapsuleCollider", [](auto& r) {
                                                              r.field("radius", &CapsuleCollider::radius_)
                                                                  .field("height", &CapsuleCollider::height_)
                                                                  .field("direction", &CapsuleCollider::direction_);
                                                            }};
    return true;
  }
};

namespace {
// Initialised after reflectCapsuleDirection, as constants in one file run top to bottom, so the
// enum is registered before the capsule field using it.
const bool reflectColliders = ColliderReflection::describe();
}  // namespace

void Collider::onEnable() {
  pose_ = &transform();
  if (Scene* s = scene()) s->subsystem<PhysicsWorld>().add(this);
}

// Outside a world the new value simply stays in its field.
void Collider::fieldsChanged() {
  if (world_) world_->edited(slot_);
}

void Collider::onDisable() {
  if (world_) world_->remove(this);
}

// Destruction always passes through onDisable; this only guards against a world keeping
// a pointer to freed memory should a collider ever be deleted another way.
Collider::~Collider() {
  if (world_) world_->remove(this);
}

Shape BoxCollider::worldShape() const {
  const Placement p = placementOf(pose(), center());
  // Half extents: size (2, -4, 1) at scale (1, 1, 3) gives (1, 2, 1.5).
  return BoxShape{p.center, axesOf(pose()), 0.5f * glm::abs(size_) * p.scale};
}

Shape CapsuleCollider::worldShape() const {
  const Placement p = placementOf(pose(), center());
  // Keeps the index valid for scale and axes whatever value the field holds.
  const int axis = std::clamp(static_cast<int>(direction_), 0, 2);
  const float radial = std::max(p.scale[(axis + 1) % 3], p.scale[(axis + 2) % 3]);
  const float r = std::abs(radius_) * radial;
  // Height includes both caps, so the radius comes off each half: height 2 and radius 0.5 leave
  // 0.5. A radius above half the height gives zero, making the capsule a sphere.
  const float halfSegment = std::max(0.0f, 0.5f * std::abs(height_) * p.scale[axis] - r);
  const glm::vec3 along = axesOf(pose())[axis] * halfSegment;
  return CapsuleShape{p.center - along, p.center + along, r};
}

}  // namespace engine
