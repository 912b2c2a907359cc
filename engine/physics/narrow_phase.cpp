/*
 * Exact tests of a sphere against spheres, capsules and boxes: overlap, closest point, and first
 * contact of a moving sphere. A sweep is turned into a ray by growing the shape by the moving
 * sphere's radius. The public sweepSphere() functions settle a start overlap first, then turn away
 * sweeps that go nowhere, so the per-shape sweeps below can count on a unit direction and an
 * origin outside the grown shape. No state is kept between calls, and a contact is written only
 * when the result is true.
 */
#include "engine/physics/narrow_phase.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <limits>

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

float lengthSquared(const glm::vec3& v) { return glm::dot(v, v); }

// Lengths up to 1e-10 count as zero: dividing by one would give a direction made of rounding
// noise, or NaN.
glm::vec3 normalizedOr(const glm::vec3& v, const glm::vec3& fallback) {
  const float len2 = lengthSquared(v);
  return len2 > 1e-20f ? v / std::sqrt(len2) : fallback;
}

glm::vec3 closestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 ab = b - a;
  const float len2 = lengthSquared(ab);
  // A segment of no length would divide zero by zero below.
  if (len2 <= 0.0f) return a;
  return a + ab * glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

// The transpose undoes the rotation only while the box's axes are orthonormal.
glm::vec3 boxLocal(const BoxShape& box, const glm::vec3& p) { return glm::transpose(box.axes) * (p - box.center); }

// First t >= 0 at which the ray o + t d (unit d) comes within r of c.
bool raySphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r, float& t) {
  const glm::vec3 m = o - c;
  const float b = glm::dot(m, d);
  // Squared distance of closest approach taken from the perpendicular vector itself: far
  // more precise than b * b - (m.m - r * r) for distant origins.
  const float disc = r * r - lengthSquared(m - b * d);
  if (disc < 0.0f) return false;
  // Half the chord the ray cuts through the sphere. With o at zero, d along x, c = (5, 3, 0) and r
  // = 5: b = -5, disc = 25 - 9 = 16, s = 4, so the ray enters at t = 1.
  const float s = std::sqrt(disc);
  // The exit, s - b, lies behind the origin, so the whole sphere does. With only the entry behind,
  // the origin is inside and t becomes 0.
  if (s - b < 0.0f) return false;
  t = std::max(-b - s, 0.0f);
  return true;
}

// First t >= 0 at which the ray o + t d (unit d), starting outside, comes within r of the
// segment a-b: the earliest of the cylinder side and the two end spheres.
bool rayCapsule(const glm::vec3& o, const glm::vec3& d, const glm::vec3& a, const glm::vec3& b, float r, float& t) {
  float best = kInf;
  const glm::vec3 ab = b - a;
  const float len = std::sqrt(lengthSquared(ab));
  if (len > 0.0f) {
    const glm::vec3 u = ab / len;
    const glm::vec3 m = o - a;
    const glm::vec3 mp = m - glm::dot(m, u) * u;  // parts across the axis
    const glm::vec3 dp = d - glm::dot(d, u) * u;
    const float aa = lengthSquared(dp);
    // Along the axis the side is never crossed, and dividing by aa would blow up; such a ray,
    // coming from outside, enters through an end sphere.
    if (aa > 1e-12f) {
      const float tStar = -glm::dot(mp, dp) / aa;
      const float rest = r * r - lengthSquared(mp + tStar * dp);
      if (rest >= 0.0f) {
        // The distance to the axis changes at the speed of dp, not of d, hence the division by aa.
        const float tc = tStar - std::sqrt(rest / aa);
        const float y = glm::dot(m + tc * d, u);
        // The cylinder is endless, so an entry beyond either end of the segment is not on the
        // capsule; the end spheres decide there.
        if (tc >= 0.0f && y >= 0.0f && y <= len) best = tc;
      }
    }
  }
  float ts;
  if (raySphere(o, d, a, r, ts)) best = std::min(best, ts);
  if (raySphere(o, d, b, r, ts)) best = std::min(best, ts);
  if (best == kInf) return false;
  t = best;
  return true;
}

bool sweepSphereShape(const SphereShape& s, const SphereSweep& q, Contact& c) {
  float t;
  if (!raySphere(q.origin, q.direction, s.center, s.radius + q.radius, t) || t > q.maxDistance) return false;
  const glm::vec3 at = q.origin + t * q.direction;
  const glm::vec3 n = normalizedOr(at - s.center, -q.direction);
  // The ray stops at the sum of the radii, but the contact lies on the shape's own surface: with
  // radii 2 and 1 the centre stops 3 away and the point is 2 away.
  c = {t, s.center + n * s.radius, n};
  return true;
}

bool sweepCapsule(const CapsuleShape& s, const SphereSweep& q, Contact& c) {
  float t;
  if (!rayCapsule(q.origin, q.direction, s.a, s.b, s.radius + q.radius, t) || t > q.maxDistance) return false;
  const glm::vec3 at = q.origin + t * q.direction;
  const glm::vec3 axisPoint = closestOnSegment(at, s.a, s.b);
  const glm::vec3 n = normalizedOr(at - axisPoint, -q.direction);
  c = {t, axisPoint + n * s.radius, n};
  return true;
}

// In the box's frame the swept sphere is a ray against the box rounded by the sphere's
// radius. The ray enters the box grown by the radius first; where that entry lies beyond
// two or three of the box's faces, the rounded box there is the capsule around the nearby
// edge, or the three capsules around the edges of the nearby corner.
bool sweepBox(const BoxShape& box, const SphereSweep& q, Contact& c) {
  const glm::vec3 o = boxLocal(box, q.origin);
  const glm::vec3 d = glm::transpose(box.axes) * q.direction;
  const glm::vec3 h = box.halfExtents;
  const glm::vec3 e = h + glm::vec3(q.radius);
  float tEnter = 0.0f;
  float tExit = q.maxDistance;
  // Stays -1 when the origin is already inside the grown box, which can happen near an edge or
  // corner without touching the rounded box.
  int enterAxis = -1;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: the ray is between them for its whole length or never, and 1
    // / d[i] would be useless.
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -e[i] || o[i] > e[i]) return false;
      continue;
    }
    const float inv = 1.0f / d[i];
    float t0 = (-e[i] - o[i]) * inv;
    float t1 = (e[i] - o[i]) * inv;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > tEnter) {
      tEnter = t0;
      enterAxis = i;
    }
    tExit = std::min(tExit, t1);
    if (tEnter > tExit) return false;
  }
  float t = tEnter;
  if (q.radius > 0.0f) {
    const glm::vec3 p = o + t * d;
    glm::vec3 corner(0.0f);
    int outside = 0;
    int inside = 0;
    // Counts the axes on which the entry lies beyond the real box. With one at most, it is over a
    // face and tEnter stands.
    for (int i = 0; i < 3; ++i) {
      if (p[i] < -h[i] || p[i] > h[i]) {
        corner[i] = p[i] < 0.0f ? -h[i] : h[i];
        ++outside;
      } else {
        inside = i;
      }
    }
    // The edge runs along the one inside axis. With h = (1, 1, 1), radius 0.5 and entry (1.5, 1.2,
    // 0), it goes from (1, 1, -1) to (1, 1, 1).
    if (outside == 2) {
      glm::vec3 a = corner, b = corner;
      a[inside] = -h[inside];
      b[inside] = h[inside];
      if (!rayCapsule(o, d, a, b, q.radius, t)) return false;
    } else if (outside == 3) {
      float best = kInf;
      for (int i = 0; i < 3; ++i) {
        glm::vec3 other = corner;
        other[i] = -corner[i];
        float ti;
        if (rayCapsule(o, d, corner, other, q.radius, ti)) best = std::min(best, ti);
      }
      if (best == kInf) return false;
      t = best;
    }
  }
  // The slabs kept tEnter within maxDistance, but a rounded edge or corner is reached later than
  // the grown box.
  if (t > q.maxDistance) return false;
  const glm::vec3 at = o + t * d;
  const glm::vec3 onBox = glm::clamp(at, -h, h);
  glm::vec3 faceNormal = -d;
  if (enterAxis >= 0) {
    faceNormal = glm::vec3(0.0f);
    // For a plain ray the hit is on the surface itself, leaving no offset to normalise, so the
    // normal comes from the face entered: moving towards +x gives (-1, 0, 0).
    faceNormal[enterAxis] = d[enterAxis] > 0.0f ? -1.0f : 1.0f;
  }
  const glm::vec3 n = normalizedOr(at - onBox, faceNormal);
  c = {t, box.center + box.axes * onBox, box.axes * n};
  return true;
}

}  // namespace

bool overlapsSphere(const Shape& shape, const glm::vec3& center, float radius) {
  switch (shape.kind) {
    case ShapeKind::Sphere:
      return overlapsSphere(shape.sphere, center, radius);
    case ShapeKind::Box: {
      const glm::vec3 p = boxLocal(shape.box, center);
      const glm::vec3 h = shape.box.halfExtents;
      // Measured in the box's frame, since rotation keeps distances.
      return lengthSquared(p - glm::clamp(p, -h, h)) <= radius * radius;
    }
    case ShapeKind::Capsule: {
      const float r = shape.capsule.radius + radius;
      return lengthSquared(center - closestOnSegment(center, shape.capsule.a, shape.capsule.b)) <= r * r;
    }
  }
  return false;
}

namespace {
glm::vec3 closestOnSphere(const SphereShape& sphere, const glm::vec3& point) {
  const glm::vec3 d = point - sphere.center;
  const float r = sphere.radius;
  const float len2 = lengthSquared(d);
  // Past this test len2 is above zero, so the division is sound even for a radius of 0.
  return len2 <= r * r ? point : sphere.center + d * (r / std::sqrt(len2));
}
}  // namespace

glm::vec3 closestPoint(const Shape& shape, const glm::vec3& point) {
  switch (shape.kind) {
    case ShapeKind::Sphere:
      return closestOnSphere(shape.sphere, point);
    case ShapeKind::Box: {
      const glm::vec3 h = shape.box.halfExtents;
      return shape.box.center + shape.box.axes * glm::clamp(boxLocal(shape.box, point), -h, h);
    }
    case ShapeKind::Capsule: {
      const glm::vec3 axisPoint = closestOnSegment(point, shape.capsule.a, shape.capsule.b);
      const glm::vec3 d = point - axisPoint;
      const float r = shape.capsule.radius;
      const float len2 = lengthSquared(d);
      return len2 <= r * r ? point : axisPoint + d * (r / std::sqrt(len2));
    }
  }
  return point;
}

bool sweepSphere(const SphereShape& sphere, const SphereSweep& sweep, Contact& contact) {
  // Must come before the direction test: a sweep that does not move still reports what it
  // overlaps.
  if (overlapsSphere(sphere, sweep.origin, sweep.radius)) {
    const glm::vec3 p = closestOnSphere(sphere, sweep.origin);
    contact = {0.0f, p, normalizedOr(sweep.origin - p, -sweep.direction)};
    return true;
  }
  // Written as a negation so that a NaN distance is turned away too.
  if (lengthSquared(sweep.direction) == 0.0f || !(sweep.maxDistance > 0.0f)) return false;
  return sweepSphereShape(sphere, sweep, contact);
}

bool sweepSphere(const Shape& shape, const SphereSweep& sweep, Contact& contact) {
  if (shape.kind == ShapeKind::Sphere) return sweepSphere(shape.sphere, sweep, contact);
  if (overlapsSphere(shape, sweep.origin, sweep.radius)) {
    const glm::vec3 p = closestPoint(shape, sweep.origin);
    contact = {0.0f, p, normalizedOr(sweep.origin - p, -sweep.direction)};
    return true;
  }
  if (lengthSquared(sweep.direction) == 0.0f || !(sweep.maxDistance > 0.0f)) return false;
  switch (shape.kind) {
    // Handled by the overload above; listed so that the switch names the kind.
    case ShapeKind::Sphere:
      break;
    case ShapeKind::Box:
      return sweepBox(shape.box, sweep, contact);
    case ShapeKind::Capsule:
      return sweepCapsule(shape.capsule, sweep, contact);
  }
  return false;
}

}  // namespace engine
