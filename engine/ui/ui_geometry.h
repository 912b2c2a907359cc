#pragma once
// Flat geometry for drawing the UI: shapes as triangle lists (three vertices a triangle) of
// positions with a coverage alpha, in whatever 2D space the caller works in (the renderer
// passes pixels). Edges are soft: a shape is solid up to `feather / 2` inside its outline
// and fades to nothing `feather / 2` outside it, so a one-pixel feather draws smooth edges
// and a wide one draws a soft shadow. Nothing here touches GL; functions append to `out`,
// so a caller that keeps its vector allocates nothing once it has grown.

#include <glm/vec2.hpp>

#include <span>
#include <vector>

#include "engine/ui/ui_rect.h"

namespace engine {

struct ShapeVertex {
  glm::vec2 position;
  float alpha;
};

// Arc segments per rounded corner of this radius: more for larger corners, at least one.
int cornerSegments(float radius);

// The corner radius a rectangle can hold: radius clamped to 0..half its smaller side.
float clampCornerRadius(const UIRect& rect, float radius);

// A rectangle with rounded corners (radius clamped as above; 0 gives sharp corners).
void appendRoundedRect(const UIRect& rect, float radius, float feather, std::vector<ShapeVertex>& out);

// A disc, and a ring between two radii.
void appendCircle(glm::vec2 centre, float radius, float feather, std::vector<ShapeVertex>& out);
void appendRing(glm::vec2 centre, float innerRadius, float outerRadius, float feather, std::vector<ShapeVertex>& out);

// A convex polygon, its points in either winding.
void appendPolygon(std::span<const glm::vec2> points, float feather, std::vector<ShapeVertex>& out);

// A gear: `teeth` flat-topped teeth between rootRadius and tipRadius around a hole of
// holeRadius (0 for none).
void appendGear(glm::vec2 centre, int teeth, float rootRadius, float tipRadius, float holeRadius, float feather,
                std::vector<ShapeVertex>& out);

}  // namespace engine
