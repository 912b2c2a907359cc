// The input model's phases and the scripted input source.
#include "engine/input/scripted_input.h"

#include "tests/harness/harness.h"

namespace {

// Runs the input model one frame at a time: a test hands in touch or key events, step() lets the
// next frame take them in, and the engine::Input statics then answer for that frame. Phases
// therefore have to be read between steps, because the following step replaces them. Scripted
// input reaches the same statics, but its events come from JSON and fall due by time once the
// script is attached to the scene.
class InputTest : public testing_support::SceneTest {};

TEST_F(InputTest, TouchPhasesAcrossFrames) {
  touchDown({10, 20});
  step();
  ASSERT_EQ(engine::Input::touchCount(), 1);
  EXPECT_EQ(engine::Input::getTouch(0).phase, engine::TouchPhase::Began);
  // A frame without a new event turns Began into Stationary, so Began is seen for one frame.
  step();
  EXPECT_EQ(engine::Input::getTouch(0).phase, engine::TouchPhase::Stationary);
  touchMove({15, 20});
  step();
  EXPECT_EQ(engine::Input::getTouch(0).phase, engine::TouchPhase::Moved);
  // The delta is the movement since the last position: 15 - 10 = 5 across and 20 - 20 = 0 up.
  EXPECT_EQ(engine::Input::getTouch(0).deltaPosition, glm::vec2(5, 0));
  touchUp({15, 20});
  step();
  EXPECT_EQ(engine::Input::getTouch(0).phase, engine::TouchPhase::Ended);
  // An ended touch stays listed for the frame that reports Ended and is dropped in the next one.
  step();
  EXPECT_EQ(engine::Input::touchCount(), 0);
}

TEST_F(InputTest, ATapWithinOneFrameIsSeenAsBeganThenEnded) {
  touchDown({1, 1});
  // Both events arrive before any step. The release is held back a frame, otherwise game code
  // would miss the touch or never see it begin.
  touchUp({1, 1});
  step();
  EXPECT_EQ(engine::Input::getTouch(0).phase, engine::TouchPhase::Began);
  step();
  EXPECT_EQ(engine::Input::getTouch(0).phase, engine::TouchPhase::Ended);
}

TEST_F(InputTest, KeyPressShowsDownThenUp) {
  pressKey(engine::Key::Escape);
  step();
  EXPECT_TRUE(engine::Input::getKeyDown(engine::Key::Escape));
  step();
  EXPECT_TRUE(engine::Input::getKeyUp(engine::Key::Escape));
  EXPECT_FALSE(engine::Input::getKey(engine::Key::Escape));
}

TEST_F(InputTest, ScriptReplaysEventsAtTheirTimes) {
  auto script = engine::ScriptedInput::fromJson(R"({"events": [
      {"time": 0.05, "touch": "down", "x": 0.5, "y": 0.25},
      {"time": 0.10, "touch": "up"},
      {"time": 0.10, "key": "R"}]})");
  script.attach(*scene);
  // Two frames of 1/60 s reach about 0.033 s, short of the first event at 0.05.
  step(2);
  EXPECT_EQ(engine::Input::touchCount(), 0);
  step();  // real time reaches 0.05
  ASSERT_EQ(engine::Input::touchCount(), 1);
  // Script coordinates are fractions of the screen: 0.5 gives 270 and 0.25 gives 240, so the test
  // screen is 540 by 960.
  EXPECT_EQ(engine::Input::getTouch(0).position, glm::vec2(270, 240));
  // Six frames in all make 0.1 s, where two events share one time; both must show in the same
  // frame.
  step(3);
  EXPECT_TRUE(engine::Input::getKeyDown(engine::Key::R));
  EXPECT_EQ(engine::Input::getTouch(0).phase, engine::TouchPhase::Ended);
}

TEST(ScriptedInputTest, BadScriptsGiveOneLineReasons) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // The second and third scripts also lack coordinates, so they fix the order of the checks: time
  // first, then the touch word, then the position. Events are numbered from 0.
  const Case cases[] = {
      {"[", "not valid JSON"},
      {R"({"events": [{"touch": "down"}]})", "event 0: needs a non-negative \"time\""},
      {R"({"events": [{"time": 1, "touch": "poke"}]})", "event 0: touch must be"},
      {R"({"events": [{"time": 1, "key": "Hyper"}]})", "event 0: unknown key"},
      {R"({"events": [{"time": 1, "touch": "down"}]})", "event 0: touch down needs numeric"},
  };
  for (const Case& c : cases) {
    try {
      engine::ScriptedInput::fromJson(c.text);
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
