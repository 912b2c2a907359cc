/*
 * Registers the feature definition and the structs nested in it: the definition lists features,
 * and each feature lists its cohort modifiers. The two structs are plain values registered without
 * a base, while the definition is an asset.
 */
#include "toolkit/ab_tests/ab_features_def.h"

#include "engine/core/reflection.h"

namespace VORN::OndraToolkit::ABTests {
namespace {

const engine::Reflect<ABCohortDef> reflectABCohortDef{
    "ABCohortDef",
    [](auto& r) { r.field("cohort", &ABCohortDef::cohort).field("onModifier", &ABCohortDef::onModifier); }};

// The modifier list holds elements of the struct registered above.
const engine::Reflect<ABFeature> reflectABFeature{"ABFeature", [](auto& r) {
                                                    r.field("id", &ABFeature::id)
                                                        .field("defaultOn", &ABFeature::defaultOn)
                                                        .field("modifierCohort", &ABFeature::modifierCohort);
                                                  }};

const engine::Reflect<ABFeaturesDef, engine::Asset> reflectABFeaturesDef{
    "ABFeaturesDef", [](auto& r) { r.field("features", &ABFeaturesDef::features); }};

}  // namespace
}  // namespace VORN::OndraToolkit::ABTests
