/*
 * Builds UI shapes as triangle lists appended to the caller's vector, with alpha 1 in the solid
 * part fading to 0 across the feather. Each shape supplies a function giving its i-th contour
 * point, moved outwards by a signed amount; fillContour turns one contour into a fan with a soft
 * rim, and fillBand fills between two.
 */
#include "engine/ui/ui_geometry.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine {
namespace {

constexpr float kTau = 6.2831853f;

glm::vec2 direction(float angle) { return {std::cos(angle), std::sin(angle)}; }

void triangle(std::vector<ShapeVertex>& out, ShapeVertex a, ShapeVertex b, ShapeVertex c) {
  out.push_back(a), out.push_back(b), out.push_back(c);
}

// A band between two closed contours of equal point counts, alpha a on the first and b on
// the second.
template <typename Inner, typename Outer>
void band(int count, Inner inner, float a, Outer outer, float b, std::vector<ShapeVertex>& out) {
  for (int i = 0; i < count; ++i) {
    const int j = (i + 1) % count;
    const ShapeVertex i0{inner(i), a}, i1{inner(j), a}, o0{outer(i), b}, o1{outer(j), b};
    triangle(out, i0, o0, o1);
    triangle(out, i0, o1, i1);
  }
}

// A star-shaped contour around centre: point(i, grow) is its i-th point with the outline
// moved outwards by grow. Solid inside, soft over the feather.
template <typename Point>
void fillContour(int count, glm::vec2 centre, Point point, float feather, std::vector<ShapeVertex>& out) {
  // Half the feather falls on either side of the outline. With a feather of 2 the solid stops 1
  // inside it and alpha reaches 0 at 1 outside, passing 0.5 on the outline itself.
  const float h = feather * 0.5f;
  auto core = [&](int i) { return point(i, -h); };
  for (int i = 0; i < count; ++i) triangle(out, {centre, 1.0f}, {core(i), 1.0f}, {core((i + 1) % count), 1.0f});
  if (h <= 0.0f) return;
  band(
      count, core, 1.0f, [&](int i) { return point(i, h); }, 0.0f, out);
}

// The solid between a hole's contour and an outer contour (both grow outwards with grow).
template <typename Hole, typename Point>
void fillBand(int count, Hole hole, Point point, float feather, std::vector<ShapeVertex>& out) {
  const float h = feather * 0.5f;
  auto solidIn = [&](int i) { return hole(i, h); };
  auto solidOut = [&](int i) { return point(i, -h); };
  band(count, solidIn, 1.0f, solidOut, 1.0f, out);
  if (h <= 0.0f) return;
  band(
      count, [&](int i) { return hole(i, -h); }, 0.0f, solidIn, 1.0f, out);
  band(
      count, solidOut, 1.0f, [&](int i) { return point(i, h); }, 0.0f, out);
}

// The gap between a chord and its arc grows with the radius and shrinks with the square of the
// segment count, so a count following the square root keeps it steady between the limits: radius
// 25 gets 30 segments, radius 100 gets 60.
int circleSegments(float radius) { return std::clamp(static_cast<int>(std::ceil(std::sqrt(radius) * 6.0f)), 12, 96); }

}  // namespace

int cornerSegments(float radius) {
  if (radius < 0.5f) return 1;
  return std::clamp(static_cast<int>(std::ceil(std::sqrt(radius) * 1.5f)), 2, 16);
}

float clampCornerRadius(const UIRect& rect, float radius) {
  // A 40 by 20 rectangle allows at most 10, where two corners meet. The outer max keeps the limit
  // from going below 0, since std::clamp needs its bounds in order.
  const float limit = std::max(0.0f, std::min(rect.size.x, rect.size.y) * 0.5f);
  return std::clamp(radius, 0.0f, limit);
}

void appendRoundedRect(const UIRect& rect, float radius, float feather, std::vector<ShapeVertex>& out) {
  const float r = clampCornerRadius(rect, radius);
  const glm::vec2 lo = rect.min, hi = rect.max();
  // Corners counter-clockwise from the bottom right, each a quarter arc about its centre.
  const glm::vec2 centres[4] = {{hi.x - r, lo.y + r}, {hi.x - r, hi.y - r}, {lo.x + r, hi.y - r}, {lo.x + r, lo.y + r}};
  const glm::vec2 diagonals[4] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
  // The feather's outer edge has the widest arc, so it sets the count. Both ends of an arc are
  // points, hence one more point than segments, and the straight sides join neighbouring corners.
  const int segments = cornerSegments(r + feather * 0.5f);
  const int perCorner = segments + 1;
  auto point = [&](int i, float grow) {
    const int corner = i / perCorner;
    const float reach = r + grow;
    // Shrunk past its corner radius, a rounded rectangle has square corners.
    if (reach < 0.0f) return centres[corner] + diagonals[corner] * reach;
    const float angle =
        kTau * 0.25f *
        (static_cast<float>(corner) - 1.0f + static_cast<float>(i % perCorner) / static_cast<float>(segments));
    return centres[corner] + direction(angle) * reach;
  };
  fillContour(4 * perCorner, rect.min + rect.size * 0.5f, point, feather, out);
}

void appendCircle(glm::vec2 centre, float radius, float feather, std::vector<ShapeVertex>& out) {
  const int n = circleSegments(radius + feather * 0.5f);
  fillContour(
      n, centre,
      [&](int i, float grow) {
        return centre + direction(kTau * static_cast<float>(i) / static_cast<float>(n)) * std::max(0.0f, radius + grow);
      },
      feather, out);
}

void appendRing(glm::vec2 centre, float innerRadius, float outerRadius, float feather, std::vector<ShapeVertex>& out) {
  const int n = circleSegments(outerRadius + feather * 0.5f);
  auto circle = [&](float radius) {
    // radius is copied because the returned function outlives this call. Both contours use the
    // same n, so their points pair up.
    return [&, radius](int i, float grow) {
      return centre + direction(kTau * static_cast<float>(i) / static_cast<float>(n)) * std::max(0.0f, radius + grow);
    };
  };
  fillBand(n, circle(innerRadius), circle(outerRadius), feather, out);
}

void appendPolygon(std::span<const glm::vec2> points, float feather, std::vector<ShapeVertex>& out) {
  const int n = static_cast<int>(points.size());
  if (n < 3) return;
  // The fan starts from the average of the points, which must see the whole outline, as it does in
  // a convex polygon.
  glm::vec2 centre(0.0f);
  float area = 0.0f;
  for (int i = 0; i < n; ++i) {
    const glm::vec2 a = points[i], b = points[(i + 1) % n];
    centre += a;
    // Sums to twice the signed area, positive for counter-clockwise points, so outward can turn
    // the normals out of the polygon for either winding.
    area += a.x * b.y - b.x * a.y;
  }
  centre /= static_cast<float>(n);
  const float outward = area >= 0.0f ? 1.0f : -1.0f;
  auto normal = [&](int i) {
    const glm::vec2 d = points[(i + 1) % n] - points[i];
    const float length = std::max(glm::length(d), 1e-6f);
    return glm::vec2(d.y, -d.x) * (outward / length);
  };
  // Each point moves along its miter so both neighbouring edges move by grow.
  auto point = [&](int i, float grow) {
    const glm::vec2 n1 = normal((i + n - 1) % n), n2 = normal(i);
    // At a square corner with normals (0, -1) and (1, 0) the miter is (1, -1), which moves both
    // edges by exactly grow. The 0.1 floor limits a needle-sharp corner to about 4.5 times grow.
    const glm::vec2 miter = (n1 + n2) / std::max(1.0f + glm::dot(n1, n2), 0.1f);
    return points[i] + miter * grow;
  };
  fillContour(n, centre, point, feather, out);
}

void appendGear(glm::vec2 centre, int teeth, float rootRadius, float tipRadius, float holeRadius, float feather,
                std::vector<ShapeVertex>& out) {
  teeth = std::max(teeth, 3);
  // Per tooth: rising flank, flat tip, falling flank, and a point half way along the root.
  static constexpr float kSteps[5][2] = {{0.0f, 0}, {0.1f, 1}, {0.5f, 1}, {0.6f, 0}, {0.8f, 0}};
  const int n = teeth * 5;
  // The steps are fractions of one tooth's pitch, and their second value picks the tip. With 8
  // teeth the pitch is 45 degrees, so point 6 lies at 1.1 pitches, 49.5 degrees, on the tip
  // radius.
  auto angle = [&](int i) { return kTau * (static_cast<float>(i / 5) + kSteps[i % 5][0]) / static_cast<float>(teeth); };
  auto outline = [&](int i, float grow) {
    const float radius = kSteps[i % 5][1] > 0 ? tipRadius : rootRadius;
    return centre + direction(angle(i)) * std::max(0.0f, radius + grow);
  };
  if (holeRadius <= 0.0f) return fillContour(n, centre, outline, feather, out);
  // The hole uses the gear's own angles, so both contours have n points in matching directions.
  fillBand(
      n, [&](int i, float grow) { return centre + direction(angle(i)) * std::max(0.0f, holeRadius + grow); }, outline,
      feather, out);
}

}  // namespace engine
