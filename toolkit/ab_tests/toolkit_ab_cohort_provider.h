#pragma once
// The player's A/B cohort, kept across runs through a read and a write callback supplied
// by the owner (Setup). The first request of a run reads the stored cohort; when nothing
// is stored the cohort is drawn, stored and kept for the rest of the run.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "toolkit/ab_tests/ab_cohorts_def.h"
#include "toolkit/ab_tests/i_ab_cohort_provider.h"
#include "toolkit/random/seeded_random.h"

namespace VORN::OndraToolkit::ABTests {

class ToolkitABCohortProvider : public IABCohortProvider {
 public:
  using GetSavedCohortDelegate = std::function<std::string()>;
  using SaveCohortDelegate = std::function<void(const std::string&)>;

  engine::Ref<ABCohortsDef> cohortsDef;
  static inline const std::string ControlCohortName = "Control";

  void Setup(GetSavedCohortDelegate getSavedCohort, SaveCohortDelegate saveCohort);
  std::string GetPlayerCohort() override;
  void SetCurrentCohort(const std::string& cohort);
  std::vector<std::string> GetAvailableCohorts() override;

  // "Control" followed by the definition's cohorts; "Control" alone without a definition.
  static std::vector<std::string> GetAvailableCohorts(const ABCohortsDef* def);

  // Every candidate gets a slice of `cohortPercentageChance`, in order; a draw past the
  // last slice gives the empty cohort. The bound of each slice is inclusive. Rand needs
  // NextDouble() uniform in [0, 1).
  template <typename Rand>
  static std::string DrawRandomCohort(Rand& rand, const ABCohortsDef* def) {
    return PickCohort(rand.NextDouble(), def);
  }

 private:
  static std::string PickCohort(double draw, const ABCohortsDef* def);

  GetSavedCohortDelegate getSavedCohortDelegate;
  SaveCohortDelegate saveCohortDelegate;
  std::optional<std::string> currentCohort;
  SeededRandom random;  // seeded from the run's generator (see SeededRandom())
};

}  // namespace VORN::OndraToolkit::ABTests
