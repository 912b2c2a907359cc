// The bot in the real game scene keeps its aim on a target: between two targets that keep
// about the same distance from the player (as spawners do) it settles on one instead of
// swinging between them, and it still aims true after the game turned the player during
// its hold (and re-based the drag).
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <ostream>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/combat/hit_target.h"
#include "game/combat/player.h"
#include "game/core/core_controller.h"
#include "tests/app/bot_session.h"
#include "tests/harness/harness.h"

namespace {

struct Case {
  const char* name;
  bool twoTargets;    // east and west, in turn the nearer by a centimetre
  bool turnedByGame;  // the game turns the player north mid-hold, as between sections
};

class AutoplayTest : public ::testing::TestWithParam<Case> {};

TEST_P(AutoplayTest, TheAimRestsOnATarget) {
  const Case c = GetParam();
  testing_support::TempDir dir;
  std::string error;
  std::unique_ptr<Session> session = testing_support::openBotSession(dir.path() / "data", 3, "human", error);
  ASSERT_TRUE(session) << error;
  auto* core = session->scene.findObjectOfType<CoreController>(true);
  ASSERT_NE(core, nullptr);
  for (int frame = 0; frame < 600 && core->GameStateMachine.CurrentState() != &core->GS_STARTED; ++frame)
    stepHeadless(*session);
  ASSERT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED) << "the bot starts a game";
  Player* player = core->CurrentPlayer();
  ASSERT_NE(player, nullptr);

  // Nearer than anything of the section and placed around the player wherever it moves, in
  // fixed directions: ahead as the game starts, and 60 degrees to the side. They have no
  // collider, so nothing kills them.
  const glm::vec3 forward0 = player->transform().forward();
  const glm::vec3 ahead = glm::normalize(glm::vec3(forward0.x, 0.0f, forward0.z));
  const auto turned = [&](float degrees) {
    const float a = glm::radians(degrees);
    return glm::vec3(ahead.x * std::cos(a) - ahead.z * std::sin(a), 0.0f,
                     ahead.x * std::sin(a) + ahead.z * std::cos(a));
  };
  const glm::vec3 aside = turned(60.0f), slightlyOff = turned(15.0f);
  std::vector<HitTarget*> targets;
  for (int i = 0; i < (c.twoTargets ? 2 : 1); ++i)
    targets.push_back(session->scene.createObject("Target")->addComponent<HitTarget>());
  engine::GameObject* lookAt = session->scene.createObject("LookAt");
  const auto place = [&](int frame) {
    const glm::vec3 eye = player->transform().position();
    const bool aheadNearer = frame / 30 % 2 == 0;
    targets[0]->transform().setPosition(eye + ahead * (aheadNearer ? 3.0f : 3.01f));
    if (c.twoTargets) targets[1]->transform().setPosition(eye + aside * (aheadNearer ? 3.01f : 3.0f));
    lookAt->transform().setPosition(eye + slightlyOff * 3.0f);
  };
  int onTarget = 0;
  constexpr int kFrames = 360;
  for (int frame = 0; frame < kFrames; ++frame) {
    place(frame);
    // As between sections: the game turns the player 15 degrees off while the finger stays
    // down, and then hands the drag back from where the player faces.
    if (c.turnedByGame && frame == 100) player->LookAtTarget(&lookAt->transform(), true);
    stepHeadless(*session);
    if (frame < kFrames / 2) continue;  // time to turn
    const glm::vec3 eye = player->transform().position();
    const glm::vec3 forward = player->transform().forward();
    for (const HitTarget* t : targets)
      onTarget += glm::dot(glm::normalize(t->transform().position() - eye), forward) > 0.99f ? 1 : 0;
  }
  EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED);
  EXPECT_GT(onTarget, kFrames / 4) << "the aim rests on a target for most of the last " << kFrames / 2 << " frames";
}

INSTANTIATE_TEST_SUITE_P(Targets, AutoplayTest,
                         ::testing::Values(Case{"TwoAtOneDistance", true, false}, Case{"TurnedByTheGame", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
