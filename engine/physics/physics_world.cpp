#include "engine/physics/physics_world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <glm/geometric.hpp>
#include <memory>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/narrow_phase.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Scene& scene)
    : store_(scene.transforms()),
      scene_(scene),
      stepped_(scene.physicsStepped.subscribe([this] { syncTransforms(); })) {}

PhysicsWorld::~PhysicsWorld() {
  scene_.physicsStepped.unsubscribe(stepped_);
  for (Collider* c : colliders_)
    if (c) {
      c->world_ = nullptr;
      c->slot_ = -1;
    }
}

void PhysicsWorld::add(Collider* collider) {
  int slot;
  if (freeSlots_.empty()) {
    slot = static_cast<int>(bodies_.size());
    bodies_.emplace_back();
    fields_.emplace_back();
    colliders_.push_back(nullptr);
    poses_.push_back(nullptr);
    shapes_.emplace_back();
    grid_.reserve(slot + 1);
    if (moved_.size() < bodies_.size()) moved_.resize(2 * bodies_.size());  // the sync never grows it
  } else {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
    bodies_[static_cast<std::size_t>(slot)] = Body{};
  }
  colliders_[static_cast<std::size_t>(slot)] = collider;
  collider->world_ = this;
  collider->slot_ = slot;
  readFields(slot);
  link(slot);
  joined_.push_back(slot);
  syncSlot(slot);
  ++count_;
}

void PhysicsWorld::remove(Collider* collider) {
  const int slot = collider->slot_;
  unlink(slot);
  grid_.erase(slot);
  colliders_[static_cast<std::size_t>(slot)] = nullptr;
  bodies_[static_cast<std::size_t>(slot)].edited = false;  // the sync skips it on edited_
  freeSlots_.push_back(slot);
  collider->world_ = nullptr;
  collider->slot_ = -1;
  --count_;
}

void PhysicsWorld::readFields(int slot) {
  const Collider* c = colliders_[static_cast<std::size_t>(slot)];
  Body& b = bodies_[static_cast<std::size_t>(slot)];
  Fields& f = fields_[static_cast<std::size_t>(slot)];
  f.center = c->center_;
  f.tag =
      static_cast<std::uint32_t>(std::countr_zero(c->layerBit())) | (c->kind_ == ShapeKind::Sphere ? kSphereTag : 0u);
  b.centred = f.center == glm::vec3(0.0f);
  b.radius = c->kind_ == ShapeKind::Sphere ? static_cast<const SphereCollider*>(c)->radius() : 0.0f;
  b.kind = c->kind_;
  b.stamp = 0;  // the next sync takes the general path
}

void PhysicsWorld::edited(int slot) {
  readFields(slot);
  Body& b = bodies_[static_cast<std::size_t>(slot)];
  if (b.edited) return;
  b.edited = true;
  edited_.push_back(slot);
}

void PhysicsWorld::link(int slot) {
  Body& b = bodies_[static_cast<std::size_t>(slot)];
  const Transform& pose = colliders_[static_cast<std::size_t>(slot)]->pose();
  poses_[static_cast<std::size_t>(slot)] = &pose;
  b.stamp = 0;
  if (&pose.store() != &store_) {
    b.storeSlot = -1;
    foreign_.push_back(slot);
    return;
  }
  const int at = pose.storeSlot();
  if (static_cast<std::size_t>(at) >= firstOnSlot_.size())
    firstOnSlot_.resize(std::max(static_cast<std::size_t>(at) + 1, 2 * firstOnSlot_.size()), -1);
  b.storeSlot = at;
  b.nextOnSlot = firstOnSlot_[static_cast<std::size_t>(at)];
  firstOnSlot_[static_cast<std::size_t>(at)] = slot;
}

void PhysicsWorld::unlink(int slot) {
  Body& b = bodies_[static_cast<std::size_t>(slot)];
  if (b.storeSlot < 0) {
    if (const auto it = std::find(foreign_.begin(), foreign_.end(), slot); it != foreign_.end()) {
      *it = foreign_.back();
      foreign_.pop_back();
    }
    return;
  }
  for (int* link = &firstOnSlot_[static_cast<std::size_t>(b.storeSlot)]; *link >= 0;
       link = &bodies_[static_cast<std::size_t>(*link)].nextOnSlot)
    if (*link == slot) {
      *link = b.nextOnSlot;
      break;
    }
  b.storeSlot = b.nextOnSlot = -1;
}

void PhysicsWorld::syncSlot(int slot) {
  const Shape shape = colliders_[static_cast<std::size_t>(slot)]->worldShape();
  grid_.setTag(slot, fields_[static_cast<std::size_t>(slot)].tag);
  if (shape.kind == ShapeKind::Sphere) return placeSphere(slot, shape.sphere);
  shapes_[static_cast<std::size_t>(slot)] = shape;
  grid_.place(slot, engine::boundsOf(shape));
}

// A sphere's box in the grid is its centre and radius exactly: sphereOf() reads it back.
void PhysicsWorld::placeSphere(int slot, const SphereShape& sphere) {
  bodies_[static_cast<std::size_t>(slot)].worldRadius = sphere.radius;
  grid_.update(slot, sphere.center, glm::vec3(sphere.radius));
}

// Other kinds, and spheres under a parent or in another store.
void PhysicsWorld::refreshShape(int slot) {
  const Collider* c = colliders_[static_cast<std::size_t>(slot)];
  Body& b = bodies_[static_cast<std::size_t>(slot)];
  b.stamp = 0;
  if (b.kind == ShapeKind::Sphere) {
    SphereShape sphere;
    if (b.storeSlot >= 0) {
      SphereCollider::worldSphereAt(store_, b.storeSlot, fields_[static_cast<std::size_t>(slot)].center, b.radius,
                                    sphere);
      // A root sphere on its own transform's slot: until the slot's stamp changes, a move
      // changes its centre only.
      if (store_.parentOf(b.storeSlot) < 0 && store_.ownerOf(b.storeSlot) == poses_[static_cast<std::size_t>(slot)])
        b.stamp = store_.stamp(b.storeSlot);
    } else {
      static_cast<const SphereCollider*>(c)->worldSphere(sphere);
    }
    return placeSphere(slot, sphere);
  }
  Shape& shape = shapes_[static_cast<std::size_t>(slot)];
  shape = c->worldShape();
  grid_.place(slot, engine::boundsOf(shape));
}

// The common case inline: a sphere on a root object of the scene's store whose slot kept
// its stamp since refreshShape() last placed it (same transform, still a root, same scale,
// so the same radius), from its position (and, off centre, its rotation and scale) alone.
// False for the others, which refreshShape() takes.
inline bool PhysicsWorld::moveRootSphere(Moved m, UniformGrid::Mover& mover) {
  const Body& b = bodies_[static_cast<std::size_t>(m.slot)];
  if (store_.stamp(m.storeSlot) != b.stamp) return false;
  mover.moveCenter(m.slot, b.centred ? store_.localPosition(m.storeSlot)
                                     : SphereCollider::rootCenter(store_.local(m.storeSlot),
                                                                  fields_[static_cast<std::size_t>(m.slot)].center));
  return true;
}

inline void PhysicsWorld::refresh(Moved m, UniformGrid::Mover& mover) {
  if (m.storeSlot < 0 || !moveRootSphere(m, mover)) refreshShape(m.slot);
}

void PhysicsWorld::relink(int slot) {
  unlink(slot);
  link(slot);
}

void PhysicsWorld::syncTransforms() {
  // What moved, by the store's record, in store slot order (colliders made together sit
  // side by side there and in the tables): root spheres at once, in a loop that calls
  // nothing, the rest listed for the general path after it; then what was edited; then
  // the foreign ones. Each collider is on one chain, so the list holds each at most once.
  Moved* const listed = moved_.data();
  Moved* rest = listed;
  UniformGrid::Mover mover(grid_, colliderCount() + static_cast<int>(edited_.size() + foreign_.size()));
  store_.takeChanges(TransformStore::kPhysicsChannel, [this, &rest, &mover](int at) {
    if (static_cast<std::size_t>(at) >= firstOnSlot_.size()) return;
    int slot = firstOnSlot_[static_cast<std::size_t>(at)];
    if (slot < 0) return;
    do {
      const Moved m{slot, at};
      if (!moveRootSphere(m, mover)) *rest++ = m;
      slot = bodies_[static_cast<std::size_t>(slot)].nextOnSlot;
    } while (slot >= 0);
  });
  for (const Moved* m = listed; m != rest; ++m) {
    // A transform that moved to another slot or store is found again first.
    if (poses_[static_cast<std::size_t>(m->slot)] != store_.ownerOf(m->storeSlot)) {
      relink(m->slot);
      if (bodies_[static_cast<std::size_t>(m->slot)].storeSlot < 0) continue;  // the foreign pass takes it
    }
    refreshShape(m->slot);
  }
  for (const int slot : edited_) {
    Body& b = bodies_[static_cast<std::size_t>(slot)];
    if (!b.edited) continue;
    b.edited = false;
    grid_.setTag(slot, fields_[static_cast<std::size_t>(slot)].tag);
    refresh({slot, b.storeSlot}, mover);
  }
  edited_.clear();
  for (std::size_t i = foreign_.size(); i-- > 0;) {
    const int slot = foreign_[i];
    if (&poses_[static_cast<std::size_t>(slot)]->store() == &store_) relink(slot);  // back in this scene
    const Body& b = bodies_[static_cast<std::size_t>(slot)];
    grid_.setTag(slot, fields_[static_cast<std::size_t>(slot)].tag);
    refresh({slot, b.storeSlot}, mover);
  }
  mover.finish();
  grid_.endSync();
  joined_.clear();
}

void PhysicsWorld::refreshJoined() {
  for (int slot : joined_)
    if (colliders_[static_cast<std::size_t>(slot)]) syncSlot(slot);
}

int PhysicsWorld::overlapSphere(const glm::vec3& center, float radius, Collider** results, int capacity,
                                std::uint32_t layerMask) {
  if (capacity <= 0 || !(radius >= 0.0f)) return 0;
  refreshJoined();
  int count = 0;
  grid_.visitSphere(center, radius, [&](int slot) {
    const std::uint32_t tag = grid_.tag(slot);
    if (!((layerMask >> (tag & kLayerBits)) & 1u)) return true;
    if (tag & kSphereTag ? overlapsSphere(sphereOf(slot), center, radius)
                         : overlapsSphere(shapes_[static_cast<std::size_t>(slot)], center, radius))
      results[count++] = colliders_[static_cast<std::size_t>(slot)];
    return count < capacity;
  });
  return count;
}

template <typename OnHit>
void PhysicsWorld::sweep(const glm::vec3& origin, const glm::vec3& direction, float radius, float maxDistance,
                         std::uint32_t layerMask, OnHit&& onHit) {
  if (!(radius >= 0.0f) || !(maxDistance >= 0.0f)) return;
  refreshJoined();
  const float length = glm::length(direction);
  const bool moving = length > 0.0f && std::isfinite(length);
  const SphereSweep cast{origin, moving ? direction / length : glm::vec3(0.0f), radius, maxDistance};
  const auto visit = [&](int slot) {
    const std::uint32_t tag = grid_.tag(slot);
    if (!((layerMask >> (tag & kLayerBits)) & 1u)) return true;
    Contact contact;
    bool hit;
    if (tag & kSphereTag) {
      const SphereShape sphere = sphereOf(slot);
      hit = sweepMayTouch(sphere, cast) && sweepSphere(sphere, cast, contact);
    } else {
      hit = sweepSphere(shapes_[static_cast<std::size_t>(slot)], cast, contact);
    }
    return !hit || onHit(colliders_[static_cast<std::size_t>(slot)], contact);
  };
  if (moving)
    grid_.visitSweep(origin, cast.direction, maxDistance, radius, visit);
  else
    grid_.visitSphere(origin, radius, visit);
}

int PhysicsWorld::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                             RaycastHit* hits, int capacity, std::uint32_t layerMask) {
  if (capacity <= 0) return 0;
  int count = 0;
  sweep(origin, direction, radius, maxDistance, layerMask, [&](Collider* collider, const Contact& c) {
    hits[count++] = {collider, c.point, c.normal, c.distance};
    return count < capacity;
  });
  return count;
}

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask) {
  bool found = false;
  sweep(origin, direction, 0.0f, maxDistance, layerMask, [&](Collider* collider, const Contact& c) {
    if (!found || c.distance < hit.distance) hit = {collider, c.point, c.normal, c.distance};
    found = true;
    return true;
  });
  return found;
}

}  // namespace engine
