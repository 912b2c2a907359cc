#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <memory>
#include <new>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/narrow_phase.h"

namespace engine {
namespace {

// The field check reads every collider; asking for them a few colliders ahead keeps it
// from waiting on memory one object at a time.
constexpr int kPrefetchAhead = 8;

}  // namespace

PhysicsWorld* PhysicsWorld::of(const Scene* scene) { return scene ? scene->findSubsystem<PhysicsWorld>() : nullptr; }

PhysicsWorld& PhysicsWorld::obtain(Scene& scene) { return scene.subsystem<PhysicsWorld>(); }

PhysicsWorld::PhysicsWorld(Scene& scene)
    : store_(scene.transforms()),
      scene_(scene),
      stepped_(scene.physicsStepped.subscribe([this] { syncTransforms(); })) {}

PhysicsWorld::~PhysicsWorld() {
  scene_.physicsStepped.unsubscribe(stepped_);
  for (Proxy& p : proxies_)
    if (p.collider) {
      p.collider->world_ = nullptr;
      p.collider->slot_ = -1;
    }
}

void PhysicsWorld::add(Collider* collider) {
  int slot;
  if (freeSlots_.empty()) {
    slot = static_cast<int>(proxies_.size());
    proxies_.emplace_back();
    shapes_.emplace_back();
    keys_.emplace_back();
    storeSlots_.push_back(-1);
    grid_.reserve(slot + 1);
  } else {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  }
  proxies_[slot].collider = collider;
  collider->world_ = this;
  collider->slot_ = slot;
  link(slot);
  joined_.push_back(slot);
  syncSlot(slot);
  ++count_;
}

void PhysicsWorld::remove(Collider* collider) {
  const int slot = collider->slot_;
  grid_.erase(slot);
  proxies_[slot].collider = nullptr;
  freeSlots_.push_back(slot);
  collider->world_ = nullptr;
  collider->slot_ = -1;
  --count_;
}

void PhysicsWorld::link(int slot) {
  const Transform& pose = proxies_[static_cast<std::size_t>(slot)].collider->pose();
  storeSlots_[static_cast<std::size_t>(slot)] = &pose.store() == &store_ ? pose.storeSlot() : -1;
}

void PhysicsWorld::syncSlot(int slot) {
  keys_[slot].valid = false;
  Proxy& p = proxies_[slot];
  const Shape shape = p.collider->worldShape();
  p.kind = shape.kind;
  p.layerBit = p.collider->layerBit();
  if (shape.kind == ShapeKind::Sphere) {
    p.sphere = shape.sphere;
  } else {
    shapes_[slot] = shape;
  }
  grid_.place(slot, boundsOf(slot));
}

Aabb PhysicsWorld::boundsOf(int slot) const {
  const Proxy& p = proxies_[slot];
  if (p.kind != ShapeKind::Sphere) return engine::boundsOf(shapes_[slot]);
  return {p.sphere.center - p.sphere.radius, p.sphere.center + p.sphere.radius};
}

bool PhysicsWorld::fieldsChanged(int slot) const {
  const Collider* c = proxies_[static_cast<std::size_t>(slot)].collider;
  if (c->kind_ != ShapeKind::Sphere) return true;  // other kinds are rebuilt at every sync
  const SphereKey& key = keys_[static_cast<std::size_t>(slot)];
  return !key.valid || key.center != c->center || key.radius != static_cast<const SphereCollider*>(c)->radius ||
         key.layer != c->layer;
}

void PhysicsWorld::refresh(int slot) {
  Proxy& p = proxies_[slot];
  const Collider* c = p.collider;
  if (!c) return;
  p.kind = c->kind_;
  p.layerBit = c->layerBit();
  if (c->kind_ == ShapeKind::Sphere) {
    const auto* sphere = static_cast<const SphereCollider*>(c);
    SphereShape shape;
    const int at = storeSlots_[static_cast<std::size_t>(slot)];
    if (at >= 0)
      sphere->worldSphereAt(store_, at, shape);
    else
      sphere->worldSphere(shape);
    p.sphere = shape;
    SphereKey& key = keys_[static_cast<std::size_t>(slot)];
    key.center = c->center;
    key.radius = sphere->radius;
    key.layer = c->layer;
    key.valid = true;
    grid_.update(slot, shape.center, glm::vec3(shape.radius));
    return;
  }
  ::new (static_cast<void*>(&shapes_[slot])) Shape(c->worldShape());
  grid_.place(slot, engine::boundsOf(shapes_[slot]));
}

bool PhysicsWorld::moved(int slot) {
  const int at = storeSlots_[static_cast<std::size_t>(slot)];
  if (at < 0) return true;  // foreign: refreshed at every sync
  if (!store_.changed(at, TransformStore::kPhysicsChannel)) return false;
  if (proxies_[static_cast<std::size_t>(slot)].collider->pose_ != store_.ownerOf(at)) {
    // The transform moved to another slot or store: find it again.
    link(slot);
  }
  return true;
}

void PhysicsWorld::syncTransforms() {
  // One pass in slot order: colliders sit almost in sequence in memory (SphereCollider's
  // arena), and so do their transforms' slots, so reading each one's fields and change
  // bit costs little; only the changed ones go further. The store's bits are cleared
  // after, since colliders may share a slot.
  const int n = static_cast<int>(proxies_.size());
  for (int slot = 0; slot < n; ++slot) {
    if (slot + kPrefetchAhead < n)
      if (const Collider* ahead = proxies_[static_cast<std::size_t>(slot + kPrefetchAhead)].collider) {
        __builtin_prefetch(&ahead->center);
        const int at = storeSlots_[static_cast<std::size_t>(slot + kPrefetchAhead)];
        if (at >= 0) __builtin_prefetch(&store_.local(at));
      }
    if (proxies_[static_cast<std::size_t>(slot)].collider && (moved(slot) || fieldsChanged(slot))) refresh(slot);
  }
  store_.takeChanges(TransformStore::kPhysicsChannel, [](int) {});
  grid_.endSync();
  joined_.clear();
}

void PhysicsWorld::refreshJoined() {
  for (int slot : joined_)
    if (proxies_[slot].collider) syncSlot(slot);
}

int PhysicsWorld::overlapSphere(const glm::vec3& center, float radius, Collider** results, int capacity,
                                std::uint32_t layerMask) {
  if (capacity <= 0 || !(radius >= 0.0f)) return 0;
  refreshJoined();
  int count = 0;
  grid_.visitSphere(center, radius, [&](int slot) {
    const Proxy& p = proxies_[slot];
    if ((p.layerBit & layerMask) &&
        withShape(slot, [&](const Shape& shape) { return overlapsSphere(shape, center, radius); }))
      results[count++] = p.collider;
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
    const Proxy& p = proxies_[slot];
    Contact contact;
    return !(p.layerBit & layerMask) ||
           !withShape(slot, [&](const Shape& shape) { return sweepSphere(shape, cast, contact); }) || onHit(p, contact);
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
  sweep(origin, direction, radius, maxDistance, layerMask, [&](const Proxy& p, const Contact& c) {
    hits[count++] = {p.collider, c.point, c.normal, c.distance};
    return count < capacity;
  });
  return count;
}

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask) {
  bool found = false;
  sweep(origin, direction, 0.0f, maxDistance, layerMask, [&](const Proxy& p, const Contact& c) {
    if (!found || c.distance < hit.distance) hit = {p.collider, c.point, c.normal, c.distance};
    found = true;
    return true;
  });
  return found;
}

}  // namespace engine
