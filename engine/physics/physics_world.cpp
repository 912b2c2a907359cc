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
    fields_.emplace_back();
    grid_.reserve(slot + 1);
  } else {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
    fields_[static_cast<std::size_t>(slot)] = Fields{};
  }
  proxies_[slot].collider = collider;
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
  proxies_[slot].collider = nullptr;
  freeSlots_.push_back(slot);
  collider->world_ = nullptr;
  collider->slot_ = -1;
  --count_;
}

void PhysicsWorld::readFields(int slot) {
  const Collider* c = proxies_[static_cast<std::size_t>(slot)].collider;
  Fields& f = fields_[static_cast<std::size_t>(slot)];
  f.center = c->center_;
  f.radius = c->kind_ == ShapeKind::Sphere ? static_cast<const SphereCollider*>(c)->radius() : 0.0f;
  f.layerBit = c->layerBit();
}

void PhysicsWorld::edited(int slot) {
  readFields(slot);
  Fields& f = fields_[static_cast<std::size_t>(slot)];
  if (f.edited) return;
  f.edited = true;
  edited_.push_back(slot);
}

void PhysicsWorld::link(int slot) {
  Fields& f = fields_[static_cast<std::size_t>(slot)];
  const Transform& pose = proxies_[static_cast<std::size_t>(slot)].collider->pose();
  f.pose = &pose;
  if (&pose.store() != &store_) {
    f.storeSlot = -1;
    foreign_.push_back(slot);
    return;
  }
  const int at = pose.storeSlot();
  if (static_cast<std::size_t>(at) >= firstOnSlot_.size())
    firstOnSlot_.resize(std::max(static_cast<std::size_t>(at) + 1, 2 * firstOnSlot_.size()), -1);
  f.storeSlot = at;
  f.nextOnSlot = firstOnSlot_[static_cast<std::size_t>(at)];
  firstOnSlot_[static_cast<std::size_t>(at)] = slot;
}

void PhysicsWorld::unlink(int slot) {
  Fields& f = fields_[static_cast<std::size_t>(slot)];
  if (f.storeSlot < 0) {
    if (const auto it = std::find(foreign_.begin(), foreign_.end(), slot); it != foreign_.end()) {
      *it = foreign_.back();
      foreign_.pop_back();
    }
    return;
  }
  for (int* link = &firstOnSlot_[static_cast<std::size_t>(f.storeSlot)]; *link >= 0;
       link = &fields_[static_cast<std::size_t>(*link)].nextOnSlot)
    if (*link == slot) {
      *link = f.nextOnSlot;
      break;
    }
  f.storeSlot = f.nextOnSlot = -1;
}

void PhysicsWorld::storeSlotChanged(int at) {
  if (static_cast<std::size_t>(at) >= firstOnSlot_.size()) return;
  const Transform* owner = store_.ownerOf(at);
  for (int slot = firstOnSlot_[static_cast<std::size_t>(at)]; slot >= 0;) {
    const int next = fields_[static_cast<std::size_t>(slot)].nextOnSlot;
    if (fields_[static_cast<std::size_t>(slot)].pose != owner) {
      // The transform moved to another slot or store: find it again.
      unlink(slot);
      link(slot);
    }
    refresh(slot);
    slot = next;
  }
}

void PhysicsWorld::syncSlot(int slot) {
  Proxy& p = proxies_[slot];
  const Shape shape = p.collider->worldShape();
  p.kind = shape.kind;
  p.layerBit = fields_[static_cast<std::size_t>(slot)].layerBit;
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

void PhysicsWorld::refresh(int slot) {
  Proxy& p = proxies_[slot];
  const Collider* c = p.collider;
  if (!c) return;
  const Fields& f = fields_[static_cast<std::size_t>(slot)];
  p.layerBit = f.layerBit;
  if (p.kind == ShapeKind::Sphere) {
    // Written in place: a copy through a local would be read back whole before its parts
    // have landed, a stall that cost more than the arithmetic.
    if (f.storeSlot >= 0)
      SphereCollider::worldSphereAt(store_, f.storeSlot, f.center, f.radius, p.sphere);
    else
      static_cast<const SphereCollider*>(c)->worldSphere(p.sphere);
    grid_.update(slot, p.sphere.center, glm::vec3(p.sphere.radius));
    return;
  }
  ::new (static_cast<void*>(&shapes_[slot])) Shape(c->worldShape());
  grid_.place(slot, engine::boundsOf(shapes_[slot]));
}

void PhysicsWorld::syncTransforms() {
  // What moved, by the store's record, in store slot order (colliders made together sit
  // side by side there and in the table); then what was edited; then the foreign ones.
  store_.takeChanges(TransformStore::kPhysicsChannel, [this](int at) { storeSlotChanged(at); });
  for (const int slot : edited_) {
    Fields& f = fields_[static_cast<std::size_t>(slot)];
    if (!f.edited) continue;
    f.edited = false;
    refresh(slot);
  }
  edited_.clear();
  for (std::size_t i = foreign_.size(); i-- > 0;) {
    const int slot = foreign_[i];
    if (&fields_[static_cast<std::size_t>(slot)].pose->store() == &store_) {  // back in this scene
      unlink(slot);
      link(slot);
    }
    refresh(slot);
  }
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
