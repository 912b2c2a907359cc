/*
 * Registers the cohort definition as an asset type under its class name, exposing the slice width
 * and the cohort list.
 */
#include "toolkit/ab_tests/ab_cohorts_def.h"

#include "engine/core/reflection.h"

namespace VORN::OndraToolkit::ABTests {
namespace {

const engine::Reflect<ABCohortsDef, engine::Asset> reflectABCohortsDef{
    "ABCohortsDef", [](auto& r) {
      r.field("cohortPercentageChance", &ABCohortsDef::cohortPercentageChance).field("cohorts", &ABCohortsDef::cohorts);
    }};

}  // namespace
}  // namespace VORN::OndraToolkit::ABTests
