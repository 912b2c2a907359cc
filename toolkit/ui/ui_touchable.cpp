/*
 * Registers the touch surface under its unqualified name, with no fields to author.
 */
#include "toolkit/ui/ui_touchable.h"

#include "engine/core/reflection.h"

namespace VORN::OndraToolkit::UI {
namespace {
const engine::Reflect<UITouchable, engine::HitSurface> reflectUITouchable{"UITouchable", [](auto&) {}};
}  // namespace
}  // namespace VORN::OndraToolkit::UI
