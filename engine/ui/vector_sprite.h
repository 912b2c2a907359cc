#pragma once
// Vector sprites: pictures the UI draws from a short list of filled shapes (icons, logos),
// authored as content assets and drawn by an Image that names one (Image::vectorSprite).
// Shapes are placed in the image's unit square, (0, 0) bottom-left to (1, 1) top-right;
// lengths (radii, sizes) are fractions of the rectangle's smaller side, so a square image
// shows the picture undistorted. Each shape's colour multiplies the image's colour, and
// later shapes draw over earlier ones.
//
//   {"type": "VectorSprite", "shapes": [
//     {"kind": "Gear", "center": [0.5, 0.5], "radius": 0.48, "innerRadius": 0.36,
//      "holeRadius": 0.16, "teeth": 8},
//     {"kind": "Polygon", "points": [[0.3, 0.2], [0.8, 0.5], [0.3, 0.8]], "color": [1, 0, 0, 1]}]}

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <vector>

#include "engine/core/asset.h"
#include "engine/ui/ui_geometry.h"

namespace engine {

enum class VectorShapeKind { Circle, Ring, RoundedRect, Polygon, Gear };

struct VectorShape {
  VectorShapeKind kind = VectorShapeKind::Circle;
  glm::vec4 color{1.0f};
  glm::vec2 center{0.5f};         // Circle, Ring, RoundedRect, Gear
  glm::vec2 size{1.0f};           // RoundedRect
  float radius = 0.5f;            // Circle and Ring (outer), Gear (tips), RoundedRect (corners)
  float innerRadius = 0.0f;       // Ring (inner), Gear (tooth roots)
  float holeRadius = 0.0f;        // Gear
  int teeth = 8;                  // Gear
  std::vector<glm::vec2> points;  // Polygon: convex, in either winding
};

class VectorSprite : public Asset {
 public:
  std::vector<VectorShape> shapes;
};

// Appends the triangles of one shape placed in rect (see above) with soft edges of feather.
void appendVectorShape(const VectorShape& shape, const UIRect& rect, float feather, std::vector<ShapeVertex>& out);

}  // namespace engine
