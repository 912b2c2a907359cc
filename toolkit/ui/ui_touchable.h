#pragma once
// An invisible touch surface: draws nothing and accepts every point of its rectangle, so it
// catches touches over the whole rectangle without being seen.

#include "engine/ui/graphic.h"

namespace VORN::OndraToolkit::UI {

class UITouchable : public engine::HitSurface {};

}  // namespace VORN::OndraToolkit::UI
