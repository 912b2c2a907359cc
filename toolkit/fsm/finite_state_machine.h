#pragma once
// A finite state machine over states it does not own. It knows the current state and the
// game time at which it was entered; durations are measured on the scaled game clock, so
// they stand still at time scale 0.

#include <typeinfo>

#include "engine/core/time.h"
#include "toolkit/fsm/state_base.h"

namespace VORN::OndraToolkit::FSM {

template <typename T>
class FiniteStateMachine {
 public:
  FiniteStateMachine() = default;

  T* CurrentState() const { return currentState_; }

  // Leaves the current state (if any) and enters `state`, even when it is the current one.
  // A null state is ignored.
  void SetState(T* state) {
    if (!state) return;
    if (currentState_) currentState_->Leave();
    currentStateStartTime = engine::Time::time();
    currentState_ = state;
    currentState_->Enter();
  }

  // Runs the current state's update, then its automatic transition when one is due.
  void Update() {
    if (!currentState_) return;
    currentState_->Update();
    T* state = currentState_;
    StateBase<T>* next = state->NextState();
    if (!next) return;
    if (GetCurrentStateDuration() < state->MaxDuration()) return;
    T* target = dynamic_cast<T*>(next);
    if (!target) throw std::bad_cast();
    SetState(target);
  }

  float GetCurrentStateDuration() const { return engine::Time::time() - currentStateStartTime; }

 private:
  T* currentState_ = nullptr;
  float currentStateStartTime = 0;
};

}  // namespace VORN::OndraToolkit::FSM
