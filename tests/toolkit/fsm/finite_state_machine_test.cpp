// The state machine: entry and leave order, re-entry, transitions from inside callbacks,
// automatic transitions on the game clock.
#include "toolkit/fsm/finite_state_machine.h"

#include <string>
#include <vector>

#include "tests/harness/harness.h"

namespace {

using VORN::OndraToolkit::FSM::FiniteStateMachine;
using VORN::OndraToolkit::FSM::StateBase;
using Lines = std::vector<std::string>;

// Drives the state machine by hand: step only advances the game clock, while SetState and Update
// are called by the tests themselves. Callbacks append to a shared journal, and comparing the
// whole journal checks both which callbacks ran and their order. OtherState shares the base class
// but is not a TestState, which the last test depends on.
class TestState : public StateBase<TestState> {};
class OtherState : public StateBase<TestState> {};

class FiniteStateMachineTest : public testing_support::SceneTest {
 protected:
  // Records every callback of the state as "name:enter", "name:update", "name:leave".
  void record(TestState& state, const std::string& name) {
    // The name is captured by value because the callbacks run after record has returned, when the
    // reference parameter may no longer be valid.
    state.startAction = [this, name] { journal.push_back(name + ":enter"); };
    state.updateAction = [this, name] { journal.push_back(name + ":update"); };
    state.leaveAction = [this, name] { journal.push_back(name + ":leave"); };
  }

  FiniteStateMachine<TestState> fsm;
  TestState a, b;
  Lines journal;
};

TEST_F(FiniteStateMachineTest, UpdateWithoutStateAndNullStateChangeNothing) {
  record(a, "a");
  fsm.Update();
  EXPECT_EQ(fsm.CurrentState(), nullptr);
  fsm.SetState(&a);
  step(30);  // 0.5 s
  fsm.SetState(nullptr);
  EXPECT_EQ(fsm.CurrentState(), &a);
  EXPECT_NEAR(fsm.GetCurrentStateDuration(), 0.5f, 1e-4f) << "the entry time is kept";
  // There are no update entries although 30 frames passed, because nothing here calls Update while
  // a state is set.
  EXPECT_EQ(journal, (Lines{"a:enter"}));
}

TEST_F(FiniteStateMachineTest, SettingTheCurrentStateReentersIt) {
  record(a, "a");
  fsm.SetState(&a);
  step(10);
  fsm.SetState(&a);
  EXPECT_EQ(journal, (Lines{"a:enter", "a:leave", "a:enter"}));
  EXPECT_EQ(fsm.GetCurrentStateDuration(), 0.0f);
}

TEST_F(FiniteStateMachineTest, SetStateInsideUpdateTakesEffectAtOnce) {
  record(a, "a");
  record(b, "b");
  // Replaces the recording callback, so this one has to write its own journal entry before
  // switching.
  a.updateAction = [this] {
    journal.push_back("a:update");
    fsm.SetState(&b);
  };
  TestState c;
  record(c, "c");
  b.SetAutoTransition(&c, 0);  // due at once: the new state's duration is 0, not below 0
  fsm.SetState(&a);
  fsm.Update();
  // All of this comes from one Update: a's callback switches to b, then the automatic transition
  // is checked against the new current state b, which moves on to c. No update of b or c runs.
  EXPECT_EQ(journal, (Lines{"a:enter", "a:update", "a:leave", "b:enter", "b:leave", "c:enter"}));
  EXPECT_EQ(fsm.CurrentState(), &c);
}

TEST_F(FiniteStateMachineTest, SetStateInsideEnterEndsInTheInnerState) {
  record(a, "a");
  record(b, "b");
  a.startAction = [this] {
    journal.push_back("a:enter");
    fsm.SetState(&b);
  };
  fsm.SetState(&a);
  // The inner SetState leaves a, so a must already be the current state when its start callback
  // runs.
  EXPECT_EQ(journal, (Lines{"a:enter", "a:leave", "b:enter"}));
  EXPECT_EQ(fsm.CurrentState(), &b);
}

TEST_F(FiniteStateMachineTest, AutoTransitionFiresAfterTheUpdateOnceDurationIsReached) {
  record(a, "a");
  record(b, "b");
  a.SetAutoTransition(&b, 0.5f);
  EXPECT_EQ(a.MaxDuration(), 0.5f);
  EXPECT_EQ(a.NextState(), &b);
  fsm.SetState(&a);
  int updates = 0;
  while (fsm.CurrentState() == &a) {
    // Steps of 0.125 s add up to 0.5 exactly in binary floating point, so the fourth update
    // reaches the limit without a rounding error. That update still runs a's callback before
    // leaving.
    step(1, 0.125);
    fsm.Update();
    ++updates;
  }
  EXPECT_EQ(updates, 4) << "fires on the first update with at least 0.5 s elapsed";
  EXPECT_EQ(journal, (Lines{"a:enter", "a:update", "a:update", "a:update", "a:update", "a:leave", "b:enter"}));
}

TEST_F(FiniteStateMachineTest, TimeScaleZeroFreezesDurations) {
  fsm.SetState(&a);
  step(6);
  // Taken after six frames so the duration is above zero, which tells a frozen clock from a reset
  // one.
  const float before = fsm.GetCurrentStateDuration();
  setTimeScale(0);
  step(60);
  EXPECT_EQ(fsm.GetCurrentStateDuration(), before);
}

TEST_F(FiniteStateMachineTest, AutoTransitionToAnotherStateTypeIsAnInvalidCast) {
  OtherState other;
  // This compiles because OtherState derives from the same base. The type is only checked when the
  // transition fires, and the zero duration makes that the first Update. The machine must stay in
  // a when the cast throws.
  a.SetAutoTransition(&other, 0);
  fsm.SetState(&a);
  EXPECT_THROW(fsm.Update(), std::bad_cast);
  EXPECT_EQ(fsm.CurrentState(), &a);
}

}  // namespace
