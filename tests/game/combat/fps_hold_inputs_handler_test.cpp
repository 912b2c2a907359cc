// The drag handler: degrees per screen height, the axes a drag turns, and re-basing a drag in
// progress when steering is switched back on.
#include "game/combat/fps_hold_inputs_handler.h"

#include "engine/core/game_object.h"
#include "engine/math/conventions.h"
#include "tests/harness/harness.h"

namespace {

class FPSHoldInputsHandlerTest : public testing_support::SceneTest {
 protected:
  FPSHoldInputsHandlerTest() { scene->input().setScreenSize(1080, 1920); }
  FPSHoldInputsHandler* handler = create("player")->addComponent<FPSHoldInputsHandler>();
};

// Euler angles read back from a transform come in [0, 360): compare the rotations.
void expectAngles(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_LT(engine::angleBetween(engine::eulerToQuat(actual), engine::eulerToQuat(expected)), 0.01f)
      << "actual (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

TEST_F(FPSHoldInputsHandlerTest, DragTurnsBySensibilityPerScreenHeight) {
  struct Case {
    const char* name;
    glm::vec3 to;
    glm::vec3 expected;  // from a start at yaw 20, pitch 0
  };
  const Case cases[] = {
      {"640 px right: yaw +10", {740, 500, 0}, {0, 30, 0}},
      {"640 px left: yaw -10, not wrapped", {-540, 500, 0}, {0, 10, 0}},
      {"320 px up lowers the pitch", {100, 820, 0}, {-5, 20, 0}},
      {"staying put keeps the start", {100, 500, 0}, {0, 20, 0}},
      {"a long drag up stops short of straight down", {100, 500 + 8 * 1920, 0}, {-80, 20, 0}},
      {"a long drag down stops short of straight up", {100, 500 - 8 * 1920, 0}, {80, 20, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handler->transform().setEulerAngles({0, 20, 0});
    handler->InputDown({100, 500, 0});
    EXPECT_TRUE(handler->IsDown());
    handler->InputMove(c.to);
    expectAngles(handler->TargetRotation(), c.expected);
    handler->InputUp();
    EXPECT_FALSE(handler->IsDown());
  }
}

TEST_F(FPSHoldInputsHandlerTest, DownAloneKeepsTheTargetAndCancelReleases) {
  handler->transform().setEulerAngles({0, 90, 0});
  handler->SetActive(true);
  expectAngles(handler->TargetRotation(), {0, 90, 0});
  handler->transform().setEulerAngles({0, 45, 0});
  handler->InputDown({10, 10, 0});
  expectAngles(handler->TargetRotation(), {0, 90, 0});
  handler->InputCancel();
  EXPECT_FALSE(handler->IsDown());
}

TEST_F(FPSHoldInputsHandlerTest, ActivatingDuringAHoldRebasesTheDrag) {
  handler->InputDown({100, 100, 0});
  handler->InputMove({740, 100, 0});
  handler->SetActive(false);
  EXPECT_FALSE(handler->IsActive());
  handler->transform().setEulerAngles({0, 200, 0});  // the player turned on its own meanwhile
  handler->SetActive(true);
  EXPECT_TRUE(handler->IsActive());
  expectAngles(handler->TargetRotation(), {0, 200, 0});
  handler->InputMove({740, 100, 0});
  expectAngles(handler->TargetRotation(), {0, 200, 0});  // no jump at the same finger position
  handler->InputMove({1380, 100, 0});
  expectAngles(handler->TargetRotation(), {0, 210, 0});
}

}  // namespace
