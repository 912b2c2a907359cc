/*
 * Registers the marker component with reflection, without any fields or operations.
 */
#include "toolkit/ui/ui_input_blocker.h"

#include "engine/core/reflection.h"

namespace VORN::OndraToolkit {
namespace {
const engine::Reflect<UIInputBlocker, engine::Component> reflectUIInputBlocker{"UIInputBlocker", [](auto&) {}};
}  // namespace
}  // namespace VORN::OndraToolkit
