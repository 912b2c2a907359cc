#pragma once
// A UI graphic that draws nothing but is hit tested like any other graphic.

#include "engine/ui/graphic.h"

class UINonDrawingGraphic : public engine::HitSurface {};
