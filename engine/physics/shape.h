#pragma once
// Collider shapes in world space, as the query world stores them after a sync, and their
// axis-aligned bounds.

#include <cstdint>
#include <glm/common.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

inline bool overlaps(const Aabb& a, const Aabb& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y && a.min.z <= b.max.z &&
         b.min.z <= a.max.z;
}

struct SphereShape {
  glm::vec3 center;
  float radius;
};

// An oriented box: `axes` columns are its unit local axes in world space.
struct BoxShape {
  glm::vec3 center;
  glm::mat3 axes;
  glm::vec3 halfExtents;
};

// Every point within `radius` of the segment a-b.
struct CapsuleShape {
  glm::vec3 a;
  glm::vec3 b;
  float radius;
};

enum class ShapeKind : std::uint8_t { Sphere, Box, Capsule };

struct Shape {
  Shape() : kind(ShapeKind::Sphere), sphere{glm::vec3(0.0f), 0.0f} {}
  Shape(const SphereShape& s) : kind(ShapeKind::Sphere), sphere(s) {}
  Shape(const BoxShape& b) : kind(ShapeKind::Box), box(b) {}
  Shape(const CapsuleShape& c) : kind(ShapeKind::Capsule), capsule(c) {}

  ShapeKind kind;
  union {
    SphereShape sphere;
    BoxShape box;
    CapsuleShape capsule;
  };
};

Aabb boxBounds(const BoxShape& box);

inline Aabb boundsOf(const Shape& shape) {
  switch (shape.kind) {
    case ShapeKind::Sphere:
      return {shape.sphere.center - shape.sphere.radius, shape.sphere.center + shape.sphere.radius};
    case ShapeKind::Box:
      return boxBounds(shape.box);
    case ShapeKind::Capsule: {
      const float r = shape.capsule.radius;
      return {glm::min(shape.capsule.a, shape.capsule.b) - r, glm::max(shape.capsule.a, shape.capsule.b) + r};
    }
  }
  return {};
}

}  // namespace engine
