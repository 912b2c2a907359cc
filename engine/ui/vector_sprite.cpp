/*
 * Turns a shape described in unit-square terms into soft-edged triangles: positions and lengths
 * are scaled to the target rectangle, then the matching function of ui_geometry.h appends the
 * vertices. Drawing reports no errors. The limits on a shape's values live in a separate check,
 * registered with the reflection data along with the field names.
 */
#include "engine/ui/vector_sprite.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/reflection.h"

namespace engine {

void appendVectorShape(const VectorShape& shape, const UIRect& rect, float feather, std::vector<ShapeVertex>& out) {
  const float unit = std::min(rect.size.x, rect.size.y);
  // Positions stretch with each axis while lengths use the smaller side: in a 200 by 100 rectangle
  // the centre (0.5, 0.5) lies (100, 50) from the corner and a radius of 0.5 becomes 50.
  auto at = [&](glm::vec2 p) { return rect.min + p * rect.size; };
  const glm::vec2 centre = at(shape.center);
  switch (shape.kind) {
    case VectorShapeKind::Circle:
      return appendCircle(centre, shape.radius * unit, feather, out);
    case VectorShapeKind::Ring:
      return appendRing(centre, shape.innerRadius * unit, shape.radius * unit, feather, out);
    case VectorShapeKind::RoundedRect: {
      // Both sides scale by the smaller side, so size (1, 1) in a 200 by 100 rectangle gives a 100
      // by 100 box around the centre.
      const glm::vec2 size = shape.size * unit;
      return appendRoundedRect({centre - size * 0.5f, size}, shape.radius * unit, feather, out);
    }
    case VectorShapeKind::Gear:
      return appendGear(centre, shape.teeth, shape.innerRadius * unit, shape.radius * unit, shape.holeRadius * unit,
                        feather, out);
    case VectorShapeKind::Polygon: {
      // Icons keep to a few points; a fixed buffer keeps drawing free of allocation.
      std::array<glm::vec2, 16> points;
      // Points past the sixteenth are dropped, which keeps the writes inside the buffer even for a
      // shape that did not go through checkVectorShape.
      const std::size_t n = std::min(points.size(), shape.points.size());
      for (std::size_t i = 0; i < n; ++i) points[i] = at(shape.points[i]);
      return appendPolygon(std::span<const glm::vec2>(points.data(), n), feather, out);
    }
  }
}

namespace {

// Negative lengths are refused for every kind, even where the kind ignores the field; the other
// limits apply just to the kind that uses them. Equal inner and outer radii pass.
void checkVectorShape(const VectorShape& shape, LoadContext& ctx) {
  if (shape.radius < 0 || shape.innerRadius < 0 || shape.holeRadius < 0)
    ctx.fail("radius, innerRadius and holeRadius must not be negative");
  // The 16 matches the point buffer in appendVectorShape; change both together.
  if (shape.kind == VectorShapeKind::Polygon && (shape.points.size() < 3 || shape.points.size() > 16))
    ctx.failAt("points", "a polygon needs 3 to 16 points, got " + std::to_string(shape.points.size()));
  if (shape.kind == VectorShapeKind::Gear && (shape.teeth < 3 || shape.innerRadius > shape.radius))
    ctx.fail("a gear needs at least 3 teeth and innerRadius (roots) no larger than radius (tips)");
  if (shape.kind == VectorShapeKind::Ring && shape.innerRadius > shape.radius)
    ctx.failAt("innerRadius", "must not exceed radius");
}

// The comma expression runs the registration for its effect during static initialisation and
// leaves true as the constant's value.
const bool reflectVectorShapeKind =
    (reflectEnum<VectorShapeKind>("VectorShapeKind", {{"Circle", VectorShapeKind::Circle},
                                                      {"Ring", VectorShapeKind::Ring},
                                                      {"RoundedRect", VectorShapeKind::RoundedRect},
                                                      {"Polygon", VectorShapeKind::Polygon},
                                                      {"Gear", VectorShapeKind::Gear}}),
     true);
const Reflect<VectorShape> reflectVectorShape{"VectorShape", [](auto& r) {
                                                r.field("kind", &VectorShape::kind)
                                                    .field("color", &VectorShape::color)
                                                    .field("center", &VectorShape::center)
                                                    .field("size", &VectorShape::size)
                                                    .field("radius", &VectorShape::radius)
                                                    .field("innerRadius", &VectorShape::innerRadius)
                                                    .field("holeRadius", &VectorShape::holeRadius)
                                                    .field("teeth", &VectorShape::teeth)
                                                    .field("points", &VectorShape::points)
                                                    .validate(&checkVectorShape);
                                              }};
const Reflect<VectorSprite, Asset> reflectVectorSprite{"VectorSprite",
                                                       [](auto& r) { r.field("shapes", &VectorSprite::shapes); }};

}  // namespace
}  // namespace engine
