/*
 * Registers the abstract cohort provider as a component type without fields; concrete providers
 * name it as base.
 */
#include "toolkit/ab_tests/i_ab_cohort_provider.h"

#include "engine/core/reflection.h"

namespace VORN::OndraToolkit::ABTests {
namespace {

const engine::Reflect<IABCohortProvider, engine::Component> reflectIABCohortProvider{"IABCohortProvider", [](auto&) {}};

}  // namespace
}  // namespace VORN::OndraToolkit::ABTests
