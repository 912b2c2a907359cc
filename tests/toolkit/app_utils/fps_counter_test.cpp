// The frame-rate counter: a whole number averaged over its interval of real time, hidden at
// start unless asked otherwise, and not counting while hidden.
#include "toolkit/app_utils/fps_counter.h"

#include <gtest/gtest.h>

#include "tests/harness/harness.h"

namespace {

using VORN::OndraToolkit::FpsCounter;

class FpsCounterTest : public testing_support::SceneTest {
 protected:
  FpsCounter* make(bool startVisible) {
    engine::GameObject* object = create("Fps");
    object->setActive(false);
    text = object->addComponent<TextWrapper>();
    counter = object->addComponent<FpsCounter>();
    counter->targetText = text;
    counter->startVisible = startVisible;
    object->setActive(true);
    return counter;
  }
  // Steps at a steady rate of real time and returns every text written meanwhile.
  std::vector<std::string> run(double seconds, double fps) {
    std::vector<std::string> written;
    for (int i = 0; i < static_cast<int>(seconds * fps + 0.5); ++i) {
      step(1, 1.0 / fps);
      if (counter->frameCount == 0) written.push_back(counter->lastFpsValueStr);
    }
    return written;
  }

  TextWrapper* text = nullptr;
  FpsCounter* counter = nullptr;
};

TEST_F(FpsCounterTest, WritesTheRateRoughlyOnceAnInterval) {
  make(true);
  setTimeScale(0);  // real time drives it
  EXPECT_EQ(run(3.05, 60), (std::vector<std::string>{"60", "60", "60"}));
  EXPECT_EQ(text->text(), "60");
  counter->refreshRate = 0.5f;
  counter->frameCount = 0;
  counter->accum = 0;
  EXPECT_EQ(run(1.1, 45), (std::vector<std::string>{"45", "45"}));
}

TEST_F(FpsCounterTest, HiddenCounterStopsCounting) {
  make(false);
  step();
  EXPECT_FALSE(counter->gameObject().activeSelf());
  stepFor(2.0);
  EXPECT_EQ(counter->frameCount, 0);
  EXPECT_EQ(text->text(), "");
  counter->ToggleVisibility();
  step(10);
  EXPECT_EQ(counter->frameCount, 10);
  counter->ToggleVisibility();
  EXPECT_FALSE(counter->gameObject().activeSelf());
}

}  // namespace
