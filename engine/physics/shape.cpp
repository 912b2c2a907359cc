#include "engine/physics/shape.h"

#include <glm/common.hpp>

namespace engine {

// Half extent along world axis i: the sum over the box axes of |axis_j[i]| * half_j.
Aabb boxBounds(const BoxShape& box) {
  const glm::mat3& m = box.axes;
  const glm::vec3 h = box.halfExtents;
  const glm::vec3 e = glm::abs(m[0]) * h.x + glm::abs(m[1]) * h.y + glm::abs(m[2]) * h.z;
  return {box.center - e, box.center + e};
}

}  // namespace engine
