// One finger through the input controller to the state's listener and on to the player.
#include "game/combat/input_controller.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/math/conventions.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/combat/fps_hold_inputs_handler.h"
#include "game/combat/player.h"
#include "tests/game/core/core_loop_fixture.h"

namespace {

// Tests feed raw touches to the scene's input and read the result at the far end, on the player's
// handler and rotation. Each calls Go itself, because touches are treated differently before play.
class InputControllerTest : public CoreLoopTest {
 protected:
  // Warmup has to come before the handler is fetched, since the handler is reached through the
  // current player. The screen size fixes the pixel-to-degree ratio the drag tests count on.
  InputControllerTest() {
    scene->input().setScreenSize(1080, 1920);
    input = create("input")->addComponent<InputController>();
    input->core = core;
    forceLevel({"group"});
    core->Warmup(0);
    handler = core->CurrentPlayer()->inputsHandler.get();
  }
  // Uses deltaAngle instead of a plain subtraction because yaw wraps at 360: a turn from 355 to 5
  // should count as 10, not -350.
  float yawTurnedSince(const glm::quat& start) const {
    const glm::quat now = core->CurrentPlayer()->transform().rotation();
    return engine::deltaAngle(engine::quatToEuler(start).y, engine::quatToEuler(now).y);
  }

  InputController* input = nullptr;
  // Read once after the fixture's Warmup and not refreshed afterwards.
  FPSHoldInputsHandler* handler = nullptr;
};

// The drag covers 840 - 200 = 640 px, a third of the 1920 px height. Ten degrees for that means 30
// degrees per full screen height.
TEST_F(InputControllerTest, DragOfAThirdOfTheScreenHeightTurnsThePlayerTenDegrees) {
  core->Go();
  const glm::quat start = core->CurrentPlayer()->transform().rotation();
  touchDown({200, 900});
  step();
  EXPECT_TRUE(handler->IsDown());
  EXPECT_NEAR(yawTurnedSince(start), 0.0f, 1e-3f) << "putting the finger down does not turn";
  touchMove({840, 900});
  step();
  EXPECT_NEAR(yawTurnedSince(start), 10.0f, 1e-2f);
  touchUp({840, 900});
  step();
  EXPECT_FALSE(handler->IsDown());
}

// Finger 1 lands a frame after finger 0, when finger 0 is already the one being followed. Its long
// move must leave the target rotation alone, and lifting finger 0 must still release the handler
// although finger 1 is down.
TEST_F(InputControllerTest, OnlyTheFirstTouchIsRead) {
  core->Go();
  const glm::vec3 target = handler->TargetRotation();
  touchDown({200, 900}, 0);
  step();
  touchDown({500, 500}, 1);
  step();
  touchMove({1000, 100}, 1);
  step(2);
  EXPECT_LT(engine::angleBetween(engine::eulerToQuat(handler->TargetRotation()), engine::eulerToQuat(target)), 1e-3f);
  touchUp({200, 900}, 0);
  step();
  EXPECT_FALSE(handler->IsDown()) << "the first finger's end is reported";
}

// The button is centred, so it spans x 440 to 640 and y 860 to 1060; (540, 960) is its middle and
// (200, 900) lies clear of it.
TEST_F(InputControllerTest, AFingerOnAButtonLeavesTheNextOneTheAim) {
  engine::GameObject* canvas = create("Canvas");
  canvas->addComponent<engine::RectTransform>();
  canvas->addComponent<engine::Canvas>();
  engine::GameObject* button = create("Button", &canvas->transform());
  button->addComponent<engine::RectTransform>()->sizeDelta = {200, 200};
  button->addComponent<engine::Button>();
  button->addComponent<engine::Image>();
  core->Go();
  touchDown({540, 960}, 0);  // resting on the button
  step();
  EXPECT_FALSE(handler->IsDown());
  touchDown({200, 900}, 1);
  step();
  EXPECT_TRUE(handler->IsDown()) << "the first finger on the playfield aims and fires";
  touchUp({540, 960}, 0);
  step();
  EXPECT_TRUE(handler->IsDown()) << "the button's finger lifting ends nothing";
  touchUp({200, 900}, 1);
  step();
  EXPECT_FALSE(handler->IsDown());
}

// The touch starts in warm-up and is still down when Go changes the state. A listener remembered
// from the start of the touch would miss the later move.
TEST_F(InputControllerTest, TheListenerIsFetchedAfreshForEveryCall) {
  touchDown({200, 900});
  step();
  EXPECT_FALSE(handler->IsDown()) << "nobody receives touches in warm-up";
  core->Go();
  // Read after Go, so a difference further down can only come from the move.
  const glm::vec3 target = handler->TargetRotation();
  touchMove({840, 900});
  step();
  EXPECT_FALSE(handler->IsDown()) << "the touch began before play: no InputDown";
  EXPECT_NE(handler->TargetRotation(), target) << "but its moves reach the player now";
}

TEST_F(InputControllerTest, TheUIOnlyBlocksTheStartOfATouch) {
  // A 200 px button in the middle of a 1080 x 1920 canvas at screen scale.
  engine::GameObject* canvas = create("Canvas");
  canvas->addComponent<engine::RectTransform>();
  canvas->addComponent<engine::Canvas>();
  create("EventSystem")->addComponent<engine::UIEventSystem>();
  engine::GameObject* button = create("Button", &canvas->transform());
  button->addComponent<engine::RectTransform>()->sizeDelta = {200, 200};
  button->addComponent<engine::Button>();
  button->addComponent<engine::Image>();
  core->Go();
  // Serves both halves: the first must leave it unchanged, so the second can still compare against
  // it.
  const glm::vec3 target = handler->TargetRotation();

  touchDown({540, 960});
  step();
  touchMove({900, 300});
  step();
  EXPECT_FALSE(handler->IsDown()) << "a touch that begins on a button never reaches the player";
  EXPECT_EQ(handler->TargetRotation(), target) << "nor do its moves";
  touchUp({900, 300});
  step();

  // Starts 240 px left of the button's edge and ends on its middle, the reverse of the first
  // touch.
  touchDown({200, 960});
  step();
  touchMove({540, 960});
  step();
  EXPECT_TRUE(handler->IsDown());
  EXPECT_NE(handler->TargetRotation(), target) << "a drag from the playfield steers over the button";
  touchUp({540, 960});
  step();
  EXPECT_FALSE(handler->IsDown());
}

TEST_F(InputControllerTest, ACancelledTouchEndsLikeALiftedOne) {
  core->Go();
  bool cancel = false;
  // The cancel is delivered inside the frame that step runs, as input would be. The exchange
  // clears the flag, so it happens once; the callback refers to a local variable and is valid only
  // while this body runs.
  scene->frameStarted.subscribe([&] {
    if (std::exchange(cancel, false)) scene->input().touchCancel(0);
  });
  touchDown({200, 900});
  step();
  ASSERT_TRUE(handler->IsDown());
  cancel = true;  // the window lost focus with the finger down
  step();
  EXPECT_FALSE(handler->IsDown()) << "the weapons stop firing";
}

}  // namespace
