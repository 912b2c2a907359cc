// Clocks and physics steps: the accumulator, the step cap and time scale.
#include "engine/core/scene.h"
#include "tests/harness/harness.h"

namespace {

class StepCounter : public engine::Component {
 public:
  int steps = 0;
  std::vector<float> stepTimes;
  void fixedUpdate() override {
    ++steps;
    stepTimes.push_back(engine::Time::time());
  }
};

class ClockTest : public testing_support::SceneTest {
 protected:
  StepCounter* counter = create("c")->addComponent<StepCounter>();
};

TEST_F(ClockTest, PhysicsStepsFollowAccumulatedScaledTime) {
  struct Case {
    double frameTime;
    int frames;
    float timeScale;
    int expectedSteps;
  };
  const Case cases[] = {
      {0.02, 10, 1, 10},                    // one step per frame
      {0.01, 10, 1, 5},                     // every other frame
      {0.05, 4, 1, 10},                     // several per frame
      {0.02, 10, 0, 0},                     // frozen
      {0.02, 10, 0.5, 5}, {1.0, 1, 1, 16},  // capped at a third of a second of steps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameTime);
    scene = std::make_unique<engine::Scene>();
    counter = scene->createObject("c")->addComponent<StepCounter>();
    scene->step(0);  // start
    setTimeScale(c.timeScale);
    step(c.frames, c.frameTime);
    EXPECT_EQ(counter->steps, c.expectedSteps);
  }
}

TEST_F(ClockTest, GameTimeInsideAStepIsTheStepsTime) {
  step(1, 0);
  step(1, 0.05);
  ASSERT_EQ(counter->stepTimes.size(), 2u);
  EXPECT_NEAR(counter->stepTimes[0], 0.02f, 1e-6f);
  EXPECT_NEAR(counter->stepTimes[1], 0.04f, 1e-6f);
  EXPECT_NEAR(engine::Time::time(), 0.05f, 1e-6f);
}

TEST_F(ClockTest, RealTimeRunsWhileGameTimeIsFrozen) {
  setTimeScale(0);
  stepReal(0.1, 0.1);
  stepReal(0.1, 0.1);
  EXPECT_FLOAT_EQ(engine::Time::time(), 0.0f);
  EXPECT_NEAR(engine::Time::unscaledTime(), 0.2f, 1e-6f);
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.0f);
}

}  // namespace
