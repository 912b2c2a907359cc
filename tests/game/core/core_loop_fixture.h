#pragma once
// A headless game scene built from small test content: a CoreDef, three arenas, a player,
// one element template and a few sections, with the core controller, swarm manager and
// score controller under one CoreDefProvider. Every event of the controller is journaled
// with the frame it was raised in, and with what the controller showed while its listeners
// ran.

#include <string>
#include <vector>

#include "engine/core/content.h"
#include "game/core/core_controller.h"
#include "game/core/core_def.h"
#include "game/core/score_controller.h"
#include "tests/harness/harness.h"

class SwarmManager;

class CoreLoopTest : public testing_support::SceneTest {
 protected:
  CoreLoopTest();

  // The section template "sections/NAME.json".
  engine::Ref<Section> section(const std::string& name);
  // Makes every level the given sections, in order.
  void forceLevel(const std::vector<std::string>& names);
  // Kills every registered element that is still alive, through its hit target.
  void killAllElements();
  // Steps frames until the predicate holds; false after `maxFrames`.
  template <typename Pred>
  bool stepUntil(Pred pred, int maxFrames = 2000, double frameTime = 1.0 / 60.0) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      step(1, frameTime);
    }
    return pred();
  }
  bool inState(const GameStateType& state) const { return core->GameStateMachine.CurrentState() == &state; }
  // Events journaled since the last call, as "name@frame".
  std::vector<std::string> takeEvents();
  std::vector<std::string> eventNames();
  // Events journaled since the last call, as "name STATE index section elements": the
  // controller's state, CurrentSectionIndex, CurrentSection's name ("-" for none) and the
  // swarm's ElemCount while the event's listeners ran.
  std::vector<std::string> takeSnapshots();
  std::string stateName() const;

  testing_support::TempDir dir;
  engine::ContentLibrary library{dir.path()};
  CoreDef* def = nullptr;
  CoreController* core = nullptr;
  SwarmManager* swarm = nullptr;
  ScoreController* score = nullptr;
  engine::Transform* dynamicCont = nullptr;

 private:
  std::vector<std::string> events_;
  std::vector<std::string> snapshots_;
};
