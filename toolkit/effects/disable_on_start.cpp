/*
 * Registers DisableOnStart with the reflection system under its own name, with no fields.
 */
#include "toolkit/effects/disable_on_start.h"

#include "engine/core/reflection.h"

namespace VORN::OndraToolkit {
namespace {
const engine::Reflect<DisableOnStart, engine::Component> reflectDisableOnStart{"DisableOnStart", [](auto&) {}};
}  // namespace
}  // namespace VORN::OndraToolkit
