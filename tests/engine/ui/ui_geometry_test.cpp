// The UI's shape tessellation, checked by what the triangles cover: positions stay inside
// the outline (plus half the feather), rounded corners are cut by their radius, and the
// area a shape covers (alpha-weighted, so soft edges count by how opaque they are) is the
// area of the shape it stands for.
#include "engine/ui/ui_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

#include "engine/core/content.h"
#include "engine/ui/image.h"
#include "engine/ui/vector_sprite.h"
#include "tests/harness/harness.h"

namespace {

using engine::ShapeVertex;
using engine::UIRect;

constexpr float kPi = 3.14159265f;

// Alpha-weighted area: a triangle's alpha is linear across it, so it covers its area times
// the mean of its corners' alphas. Triangles count whichever way they wind.
float coverage(const std::vector<ShapeVertex>& v) {
  float total = 0.0f;
  for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
    const glm::vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
    const float area = std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    total += area * (v[i].alpha + v[i + 1].alpha + v[i + 2].alpha) / 3.0f;
  }
  return total;
}

float roundedRectArea(float w, float h, float r) { return w * h - (4.0f - kPi) * r * r; }

TEST(UIGeometryTest, RoundedRectStaysInsideItsRectAndCutsItsCornersByTheRadius) {
  const UIRect rect{{10, 20}, {200, 80}};
  const struct {
    float radius;
    float shownRadius;  // after clamping to half the smaller side
  } cases[] = {{0, 0}, {12, 12}, {40, 40}, {500, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radius);
    EXPECT_FLOAT_EQ(engine::clampCornerRadius(rect, c.radius), c.shownRadius);
    std::vector<ShapeVertex> v;
    engine::appendRoundedRect(rect, c.radius, 0.0f, v);
    ASSERT_FALSE(v.empty());
    ASSERT_EQ(v.size() % 3, 0u);
    const float r = c.shownRadius;
    const glm::vec2 lo = rect.min, hi = rect.max();
    glm::vec2 reachLo(1e9f), reachHi(-1e9f);
    for (const ShapeVertex& p : v) {
      EXPECT_FLOAT_EQ(p.alpha, 1.0f);
      EXPECT_TRUE(glm::all(glm::greaterThanEqual(p.position, lo - 1e-3f)) &&
                  glm::all(glm::lessThanEqual(p.position, hi + 1e-3f)))
          << p.position.x << "," << p.position.y;
      // In a corner's square, a point lies within the radius of that corner's centre.
      const glm::vec2 centre(p.position.x < lo.x + r ? lo.x + r : hi.x - r,
                             p.position.y < lo.y + r ? lo.y + r : hi.y - r);
      const bool inCorner =
          (p.position.x < lo.x + r || p.position.x > hi.x - r) && (p.position.y < lo.y + r || p.position.y > hi.y - r);
      if (inCorner) {
        EXPECT_LE(glm::length(p.position - centre), r + 1e-3f);
      }
      reachLo = glm::min(reachLo, p.position);
      reachHi = glm::max(reachHi, p.position);
    }
    EXPECT_LT(glm::length(reachLo - lo) + glm::length(reachHi - hi), 1e-3f) << "the edges reach the rectangle's sides";
    // Chords cut inside the arcs a little: at most a few percent of the corners' area.
    EXPECT_NEAR(coverage(v), roundedRectArea(200, 80, r), (4.0f - kPi) * r * r * 0.05f + 1e-2f);
  }
}

// A soft edge centred on the outline covers as much as the hard outline does; its outer
// points are fully transparent and lie no further than half the feather outside.
TEST(UIGeometryTest, FeatheredShapesCoverTheirAreaWithTransparentOuterEdges) {
  const glm::vec2 triangleCcw[] = {{0, 0}, {120, 0}, {0, 90}};
  const glm::vec2 triangleCw[] = {{0, 0}, {0, 90}, {120, 0}};
  const struct {
    const char* name;
    std::function<void(float, std::vector<ShapeVertex>&)> draw;
    float area;
    float tolerance;  // relative: chords against arcs
  } cases[] = {
      {"rounded rect",
       [](float f, auto& v) {
         engine::appendRoundedRect({{0, 0}, {300, 120}}, 30, f, v);
       },
       roundedRectArea(300, 120, 30), 0.01f},
      {"sharp rect",
       [](float f, auto& v) {
         engine::appendRoundedRect({{0, 0}, {300, 120}}, 0, f, v);
       },
       300 * 120, 0.01f},
      {"circle",
       [](float f, auto& v) {
         engine::appendCircle({50, 50}, 40, f, v);
       },
       kPi * 40 * 40, 0.01f},
      {"ring",
       [](float f, auto& v) {
         engine::appendRing({0, 0}, 30, 60, f, v);
       },
       kPi * (60 * 60 - 30 * 30), 0.01f},
      {"triangle, counter-clockwise", [&](float f, auto& v) { engine::appendPolygon(triangleCcw, f, v); },
       120 * 90 * 0.5f, 0.01f},
      {"triangle, clockwise", [&](float f, auto& v) { engine::appendPolygon(triangleCw, f, v); }, 120 * 90 * 0.5f,
       0.01f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (float feather : {0.0f, 1.0f, 8.0f}) {
      SCOPED_TRACE(feather);
      std::vector<ShapeVertex> v;
      c.draw(feather, v);
      EXPECT_NEAR(coverage(v), c.area, c.area * c.tolerance);
      if (feather == 0.0f) continue;
      int transparent = 0;
      for (const ShapeVertex& p : v) transparent += p.alpha == 0.0f;
      EXPECT_GT(transparent, 0) << "a soft edge fades out";
    }
  }
}

TEST(UIGeometryTest, AGearLiesBetweenItsRootsAndTipsAroundItsHole) {
  const glm::vec2 centre{100, 100};
  std::vector<ShapeVertex> v;
  engine::appendGear(centre, 8, 40, 50, 15, 0.0f, v);
  for (const ShapeVertex& p : v) {
    const float d = glm::length(p.position - centre);
    EXPECT_GE(d, 15 - 1e-3f);
    EXPECT_LE(d, 50 + 1e-3f);
  }
  const float a = coverage(v);
  EXPECT_GT(a, kPi * (40 * 40 - 15 * 15)) << "more than the roots' disc: the teeth stand out";
  EXPECT_LT(a, kPi * (50 * 50 - 15 * 15)) << "less than the tips' disc: there are gaps between teeth";
}

TEST(ImageLookTest, CircleSpritesAreFullyRoundAndCornerRadiiScaleToTheDrawnSize) {
  engine::Image image;
  image.cornerRadius = 20;
  const UIRect drawn{{0, 0}, {100, 60}};
  EXPECT_FLOAT_EQ(image.drawnCornerRadius(drawn, 0.5f), 10) << "canvas units to pixels";
  EXPECT_FLOAT_EQ(image.drawnCornerRadius(drawn, 4.0f), 30) << "never more than half the smaller side";
  image.sprite = "circle";
  EXPECT_FLOAT_EQ(image.drawnCornerRadius(drawn, 0.5f), 30);
  EXPECT_FALSE(image.hasShadow());
  image.shadowColor = {0, 0, 0, 0.4f};
  EXPECT_TRUE(image.hasShadow());
}

class VectorSpriteTest : public testing::Test {
 protected:
  std::string errorOf(const std::string& text) {
    dir.write("icon.json", text);
    try {
      library.load("icon.json");
    } catch (const engine::ContentError& e) {
      return e.what();
    }
    return "no error";
  }
  testing_support::TempDir dir;
  engine::ContentLibrary library{dir.path()};
};

TEST_F(VectorSpriteTest, ShapesLoadAndPlaceInTheImagesUnitSquare) {
  dir.write("icon.json", R"({"type": "VectorSprite", "shapes": [
      {"kind": "Circle", "center": [0.25, 0.5], "radius": 0.25, "color": [1, 0, 0, 1]},
      {"kind": "Polygon", "points": [[0.5, 0], [1, 0], [1, 1]]}]})");
  const auto* sprite = library.loadAs<engine::VectorSprite>("icon.json");
  ASSERT_NE(sprite, nullptr);
  ASSERT_EQ(sprite->shapes.size(), 2u);
  EXPECT_EQ(sprite->shapes[0].color, glm::vec4(1, 0, 0, 1));
  // In a 200 x 100 image, lengths are fractions of the smaller side: the circle's radius is 25.
  const UIRect rect{{0, 0}, {200, 100}};
  std::vector<ShapeVertex> v;
  engine::appendVectorShape(sprite->shapes[0], rect, 0.0f, v);
  EXPECT_NEAR(coverage(v), kPi * 25 * 25, kPi * 25 * 25 * 0.01f);
  for (const ShapeVertex& p : v) EXPECT_LE(glm::length(p.position - glm::vec2(50, 50)), 25 + 1e-3f);
  v.clear();
  engine::appendVectorShape(sprite->shapes[1], rect, 0.0f, v);
  EXPECT_NEAR(coverage(v), 100 * 100 * 0.5f, 1.0f) << "points span the rectangle";
}

TEST_F(VectorSpriteTest, BrokenShapesAreRefusedNamingTheReason) {
  const struct {
    const char* shape;
    const char* reason;
  } cases[] = {
      {R"({"kind": "Polygon", "points": [[0, 0], [1, 1]]})", "a polygon needs 3 to 16 points"},
      {R"({"kind": "Gear", "teeth": 2})", "at least 3 teeth"},
      {R"({"kind": "Ring", "innerRadius": 0.6, "radius": 0.5})", "must not exceed radius"},
      {R"({"kind": "Circle", "radius": -1})", "must not be negative"},
      {R"({"kind": "Star"})", "Star"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    const std::string error = errorOf(std::string(R"({"type": "VectorSprite", "shapes": [)") + c.shape + "]}");
    EXPECT_NE(error.find("icon.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
