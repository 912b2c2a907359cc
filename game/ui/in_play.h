#pragma once
// Whether the core game is being played (a section running, ending or changing), as the
// in-play controls and bars need to know.

#include "game/core/core_controller.h"

inline bool InPlay(const CoreController& core) {
  const GameStateType* s = core.GameStateMachine.CurrentState();
  return s == &core.GS_STARTED || s == &core.GS_SECTION_ENDING || s == &core.GS_SECTION_TRANSTION;
}
