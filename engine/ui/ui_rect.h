#pragma once
// An axis-aligned rectangle: its lower-left corner and its size.

#include <glm/vec2.hpp>

namespace engine {

struct UIRect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};

  glm::vec2 max() const { return min + size; }
  // Edges count as inside; a rectangle without area contains nothing.
  bool contains(glm::vec2 p) const {
    return size.x > 0 && size.y > 0 && p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

}  // namespace engine
