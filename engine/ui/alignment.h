#pragma once
// Nine-way alignment of text in its rectangle and of children in a layout group.

#include <glm/vec2.hpp>

namespace engine {

enum class Alignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// Where the aligned content sits in the free space: x 0 left .. 1 right, y 0 bottom .. 1 top.
glm::vec2 alignmentFactor(Alignment alignment);

}  // namespace engine
