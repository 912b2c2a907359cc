#pragma once
// Where a player's A/B cohort comes from.

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace VORN::OndraToolkit::ABTests {

class IABCohortProvider : public engine::Component {
 public:
  virtual std::string GetPlayerCohort() = 0;
  virtual std::vector<std::string> GetAvailableCohorts() = 0;

 protected:
  IABCohortProvider() = default;
};

}  // namespace VORN::OndraToolkit::ABTests
