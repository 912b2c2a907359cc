#pragma once
// Marks a UI object under which touches never reach the game (see UIUtils::IsInputBlocked).

#include "engine/core/component.h"

namespace VORN::OndraToolkit {

class UIInputBlocker : public engine::Component {};

}  // namespace VORN::OndraToolkit
