#pragma once
// Exact tests of one world shape against a query sphere, resting or swept.

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/shape.h"

namespace engine {

// A sphere moving from `origin` along the unit `direction` (zero: not moving) for at most
// `maxDistance` (infinity allowed).
struct SphereSweep {
  glm::vec3 origin;
  glm::vec3 direction;
  float radius;
  float maxDistance;
};

// The first contact of a sweep: the distance travelled, the touching point on the shape,
// and the unit normal there, pointing from the shape towards the swept sphere.
struct Contact {
  float distance;
  glm::vec3 point;
  glm::vec3 normal;
};

// True when the shape and the sphere share a point (touching counts).
bool overlapsSphere(const Shape& shape, const glm::vec3& center, float radius);
// The same for a sphere shape, the query world's common candidate.
inline bool overlapsSphere(const SphereShape& sphere, const glm::vec3& center, float radius) {
  const float r = sphere.radius + radius;
  const glm::vec3 d = center - sphere.center;
  return glm::dot(d, d) <= r * r;
}

// The point of the solid shape nearest to `point` (the point itself when inside).
glm::vec3 closestPoint(const Shape& shape, const glm::vec3& point);

// First contact of the swept sphere with the shape. A shape already overlapping the
// sphere at the origin is a contact at distance 0: the point is the shape's point nearest
// the origin and the normal points from it to the origin (minus the direction when the
// origin is inside the shape).
bool sweepSphere(const Shape& shape, const SphereSweep& sweep, Contact& contact);
bool sweepSphere(const SphereShape& sphere, const SphereSweep& sweep, Contact& contact);
// False only where sweepSphere(sphere, sweep, ...) finds no contact: the origin outside the
// sphere grown by the sweep's radius, and the sweep's line passing it by. The same
// arithmetic, inline, for the many candidates a cast rejects.
inline bool sweepMayTouch(const SphereShape& sphere, const SphereSweep& sweep) {
  if (overlapsSphere(sphere, sweep.origin, sweep.radius)) return true;
  const float r = sphere.radius + sweep.radius;
  const glm::vec3 m = sweep.origin - sphere.center;
  const glm::vec3 across = m - glm::dot(m, sweep.direction) * sweep.direction;
  return !(glm::dot(across, across) > r * r);
}

}  // namespace engine
