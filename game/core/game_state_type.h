#pragma once
// The game's state type: a state that also names who receives touch input while it runs.

#include <functional>

#include "toolkit/fsm/state_base.h"

class IInputsListener;

class GameStateType : public VORN::OndraToolkit::FSM::StateBase<GameStateType> {
 public:
  GameStateType() = default;

  // Absent: nobody receives touch input in this state.
  std::function<IInputsListener*()> getInputsListenerFunc;
};
