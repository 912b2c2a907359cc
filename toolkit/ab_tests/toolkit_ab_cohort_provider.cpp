/*
 * Finds the player's cohort and remembers it in currentCohort for the run. Setup has to supply
 * both callbacks first. A request then goes from the remembered value to the stored one and, if
 * that is empty, to a random draw, which SetCurrentCohort remembers and saves.
 */
#include "toolkit/ab_tests/toolkit_ab_cohort_provider.h"

#include "engine/core/reflection.h"

namespace VORN::OndraToolkit::ABTests {
namespace {

const engine::Reflect<ToolkitABCohortProvider, IABCohortProvider> reflectToolkitABCohortProvider{
    "ToolkitABCohortProvider", [](auto& r) { r.field("cohortsDef", &ToolkitABCohortProvider::cohortsDef); }};

}  // namespace

void ToolkitABCohortProvider::Setup(GetSavedCohortDelegate getSavedCohort, SaveCohortDelegate saveCohort) {
  getSavedCohortDelegate = std::move(getSavedCohort);
  saveCohortDelegate = std::move(saveCohort);
  // Forgets the remembered cohort so that the next request reads through the new callback.
  currentCohort.reset();
}

std::string ToolkitABCohortProvider::GetPlayerCohort() {
  if (currentCohort) return *currentCohort;
  if (!getSavedCohortDelegate) {
    engine::logError("Please call setup of ToolkitABCohortProvider with a valid getSavedCohortDelegate");
    return "";
  }
  currentCohort = getSavedCohortDelegate();
  engine::logInfo("Saved cohort was : " + *currentCohort);
  // An empty string means nothing is stored, which differs from an unset currentCohort, meaning
  // not read yet.
  if (currentCohort->empty()) SetCurrentCohort(DrawRandomCohort(random, cohortsDef.get()));
  return *currentCohort;
}

void ToolkitABCohortProvider::SetCurrentCohort(const std::string& cohort) {
  if (!saveCohortDelegate) {
    engine::logError("Please call setup of ToolkitABCohortProvider with a valid set saveCohortDelegate");
    return;
  }
  currentCohort = cohort;
  saveCohortDelegate(cohort);
  engine::logInfo("New cohort " + cohort + " set");
}

std::vector<std::string> ToolkitABCohortProvider::GetAvailableCohorts() {
  return GetAvailableCohorts(cohortsDef.get());
}

std::vector<std::string> ToolkitABCohortProvider::GetAvailableCohorts(const ABCohortsDef* def) {
  std::vector<std::string> cohorts{ControlCohortName};
  if (def) cohorts.insert(cohorts.end(), def->cohorts.begin(), def->cohorts.end());
  return cohorts;
}

std::string ToolkitABCohortProvider::PickCohort(double draw, const ABCohortsDef* def) {
  std::string result;
  const double width = def ? def->cohortPercentageChance : 0.0;
  double sum = 0;
  for (const std::string& candidate : GetAvailableCohorts(def)) {
    // With a width of 0.1 and cohorts A and B, the bounds are 0.1 for Control, 0.2 for A and 0.3
    // for B: a draw of 0.25 gives B, 0.5 gives none.
    sum += width;
    if (draw <= sum) {
      result = candidate;
      break;
    }
  }
  engine::logInfo("Draw cohort result : " + result);
  return result;
}

}  // namespace VORN::OndraToolkit::ABTests
