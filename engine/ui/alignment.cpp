/*
 * Maps an alignment to a fraction of the free space and registers the enumerator names for
 * reflection.
 */
#include "engine/ui/alignment.h"

#include "engine/core/reflection.h"

namespace engine {

glm::vec2 alignmentFactor(Alignment alignment) {
  // Relies on the enumerators running row by row from the upper left: the remainder is the column,
  // the quotient the row counted from the top. MiddleRight is 5, so column 2 gives x 1 and row 1
  // gives y 0.5.
  const int index = static_cast<int>(alignment);
  return {static_cast<float>(index % 3) * 0.5f, 1.0f - static_cast<float>(index / 3) * 0.5f};
}

namespace {
// The comma expression yields true, so initialising this constant is what runs the registration.
const bool reflectAlignment = (reflectEnum<Alignment>("Alignment", {{"UpperLeft", Alignment::UpperLeft},
                                                                    {"UpperCenter", Alignment::UpperCenter},
                                                                    {"UpperRight", Alignment::UpperRight},
                                                                    {"MiddleLeft", Alignment::MiddleLeft},
                                                                    {"MiddleCenter", Alignment::MiddleCenter},
                                                                    {"MiddleRight", Alignment::MiddleRight},
                                                                    {"LowerLeft", Alignment::LowerLeft},
                                                                    {"LowerCenter", Alignment::LowerCenter},
                                                                    {"LowerRight", Alignment::LowerRight}}),
                               true);
}  // namespace

}  // namespace engine
