#pragma once
// A state of FiniteStateMachine<T>: three optional callbacks and an optional automatic
// transition after a fixed time. T is the concrete state type deriving from StateBase<T>.

#include <functional>

namespace VORN::OndraToolkit::FSM {

template <typename T>
class StateBase {
 public:
  StateBase() = default;
  virtual ~StateBase() = default;
  StateBase(const StateBase&) = delete;
  StateBase& operator=(const StateBase&) = delete;

  float MaxDuration() const { return maxDuration_; }
  StateBase<T>* NextState() const { return nextState_; }

  void SetAutoTransition(StateBase<T>* nextState, float duration) {
    maxDuration_ = duration;
    nextState_ = nextState;
  }

  void Enter() {
    if (startAction) startAction();
  }
  void Update() {
    if (updateAction) updateAction();
  }
  void Leave() {
    if (leaveAction) leaveAction();
  }

  std::function<void()> startAction;
  std::function<void()> updateAction;
  std::function<void()> leaveAction;

 private:
  float maxDuration_ = 0;
  StateBase<T>* nextState_ = nullptr;
};

}  // namespace VORN::OndraToolkit::FSM
