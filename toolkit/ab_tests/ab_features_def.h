#pragma once
// Feature flags per A/B cohort: each feature has a default, and cohort modifiers override
// it for players of a given cohort.

#include <string>
#include <vector>

#include "engine/core/asset.h"

namespace VORN::OndraToolkit::ABTests {

struct ABCohortDef {
  std::string cohort;
  // The flag's value for players of `cohort`.
  bool onModifier = true;
};

struct ABFeature {
  std::string id;
  bool defaultOn = false;
  std::vector<ABCohortDef> modifierCohort;
};

class ABFeaturesDef : public engine::Asset {
 public:
  std::vector<ABFeature> features;
};

}  // namespace VORN::OndraToolkit::ABTests
