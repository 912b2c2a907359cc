/*
 * Works out whether a feature is on for the current player. A lookup starts from the feature's
 * default in the definition, lets modifiers for the player's cohort override it, and stores the
 * result per id. Later lookups then skip both the definition and the cohort provider.
 */
#include "toolkit/ab_tests/ab_features_controller.h"

#include "engine/core/reflection.h"

namespace VORN::OndraToolkit::ABTests {
namespace {

const engine::Reflect<ABFeaturesController, engine::Component> reflectABFeaturesController{
    "ABFeaturesController", [](auto& r) {
      r.field("cohortProvider", &ABFeaturesController::cohortProvider).field("def", &ABFeaturesController::def);
    }};

}  // namespace

bool ABFeaturesController::IsFeatureActive(const std::string& id, bool useCache) {
  if (!useCache) return CheckFeatureActiveInternal(id);
  if (const auto it = features.find(id); it != features.end()) return it->second;
  const bool active = CheckFeatureActiveInternal(id);
  // A false from an unknown id or an absent definition is stored as well, so a definition assigned
  // later needs ClearCache.
  features.emplace(id, active);
  return active;
}

bool ABFeaturesController::CheckFeatureActiveInternal(const std::string& id) {
  if (!def) return false;
  const ABFeature* feature = nullptr;
  // With duplicate ids the first entry wins.
  for (const ABFeature& candidate : def->features)
    if (candidate.id == id) {
      feature = &candidate;
      break;
    }
  if (!feature) return false;
  bool active = feature->defaultOn;
  // Every modifier is examined, so the last one matching the player's cohort wins.
  for (const ABCohortDef& modifier : feature->modifierCohort)
    if (cohortProvider && cohortProvider->GetPlayerCohort() == modifier.cohort) active = modifier.onModifier;
  return active;
}

}  // namespace VORN::OndraToolkit::ABTests
