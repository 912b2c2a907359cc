#pragma once
// Feature flags for the player's cohort, cached per feature id. A cohort change reaches
// flags already cached only after ClearCache.

#include <string>
#include <unordered_map>

#include "engine/core/object.h"
#include "toolkit/ab_tests/ab_features_def.h"
#include "toolkit/ab_tests/i_ab_cohort_provider.h"
#include "toolkit/singletons/unique_instance.h"

namespace VORN::OndraToolkit::ABTests {

class ABFeaturesController : public UniqueInstance<ABFeaturesController> {
 public:
  engine::Ref<IABCohortProvider> cohortProvider;
  engine::Ref<ABFeaturesDef> def;

  // With useCache false the flag is computed and the cache neither read nor written. An
  // unknown feature id is false.
  bool IsFeatureActive(const std::string& id, bool useCache = true);
  void ClearCache() { features.clear(); }

 private:
  bool CheckFeatureActiveInternal(const std::string& id);

  std::unordered_map<std::string, bool> features;
};

}  // namespace VORN::OndraToolkit::ABTests
