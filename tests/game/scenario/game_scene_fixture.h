#pragma once
// The shipped game scene and content, loaded headless with the built-in meshes and sounds
// and a temporary data folder, plus a scripted finger that plays the way a person does:
// it holds to fire and drags to aim at the nearest dangerous target.

#include <string>
#include <vector>

#include "engine/core/content.h"
#include "game/core/app_controller.h"
#include "game/core/core_controller.h"
#include "game/core/core_def.h"
#include "tests/harness/harness.h"

class HitTarget;
class SwarmManager;

class GameSceneTest : public testing_support::SceneTest {
 protected:
  GameSceneTest();
  ~GameSceneTest() override;

  bool inState(const GameStateType& state) const { return core->GameStateMachine.CurrentState() == &state; }
  // Steps frames until the predicate holds; false after `seconds` of game time.
  template <typename Pred>
  bool stepUntil(Pred pred, double seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      if (pred()) return true;
      step();
    }
    return pred();
  }
  // The alive element or spawner nearest to the player, or nullptr.
  HitTarget* nearestDangerousTarget() const;
  // One frame of the scripted finger: down when there is something to shoot, dragged so the
  // player faces the nearest dangerous target, lifted when there is nothing left.
  void fingerStep();
  // Warnings and errors logged so far, one per line.
  std::string problems() const;

  testing_support::TempDir data;
  engine::ContentLibrary library{testing_support::contentRoot()};
  CoreDef* def = nullptr;
  CoreController* core = nullptr;
  AppController* app = nullptr;
  SwarmManager* swarm = nullptr;
  std::vector<std::string> events;  // the core controller's events, in order

 private:
  bool fingerDown_ = false;
  glm::vec2 fingerPos_{0.0f};
};
