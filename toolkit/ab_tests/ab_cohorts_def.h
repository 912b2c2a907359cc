#pragma once
// The A/B cohorts a player can be drawn into, after the always-present "Control".

#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace VORN::OndraToolkit::ABTests {

class ABCohortsDef : public engine::Asset {
 public:
  // Width of every cohort's slice of the draw, "Control" included, as a fraction of 1.
  float cohortPercentageChance = 0;
  // The test cohorts, in draw order.
  std::vector<std::string> cohorts;
};

}  // namespace VORN::OndraToolkit::ABTests
