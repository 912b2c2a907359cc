/*
 * Registers the otherwise empty hit surface with the reflection layer by name, exposing no fields.
 */
#include "toolkit/ui/ui_non_drawing_graphic.h"

#include "engine/core/reflection.h"

namespace {
const engine::Reflect<UINonDrawingGraphic, engine::HitSurface> reflectUINonDrawingGraphic{"UINonDrawingGraphic",
                                                                                          [](auto&) {}};
}  // namespace
