// The animated counter: counting on unscaled time with single-precision interpolation cut
// toward zero, its delay and restarts, its triggers, and the text it writes.
#include "toolkit/ui/counters/ui_incrementable_counter.h"

#include <gmock/gmock.h>

#include "engine/anim/animator.h"
#include "tests/harness/harness.h"
#include "toolkit/localization/localization_manager.h"

namespace {

using engine::AnimatorParameterType;
using testing::ElementsAreArray;
using VORN::OndraToolkit::Localization::LocaleDef;
using VORN::OndraToolkit::Localization::LocalizationManager;
using VORN::OndraToolkit::UI::UIIncrementableCounter;

// Steps an animated counter frame by frame and compares the number it shows, its animator triggers
// and the text in its label. The fixture puts label and counter on one object and stops the game
// clock, so any progress proves that real time drives the count. Init puts the counter at a value
// directly, while SetTargetValue starts a count from the value shown at that moment, once the
// delay has passed.
class UIIncrementableCounterTest : public testing_support::SceneTest {
 protected:
  UIIncrementableCounterTest() {
    engine::GameObject* object = create("Counter");
    label = object->addComponent<TextWrapper>();
    counter = object->addComponent<UIIncrementableCounter>();
    counter->text = label;
    setTimeScale(0);  // the counter runs on real time only
  }

  // The value shown after each of `frames` frames of `dt` real seconds.
  std::vector<std::int64_t> run(int frames, double dt) {
    std::vector<std::int64_t> shown;
    for (int i = 0; i < frames; ++i) {
      step(1, dt);
      shown.push_back(counter->currentValue());
    }
    return shown;
  }

  engine::Animator* addAnimator() {
    engine::GameObject* object = create("CounterAnim");
    auto* animator = object->addComponent<engine::Animator>();
    animator->parameters = {{"Increment", AnimatorParameterType::Trigger},
                            {"Decrement", AnimatorParameterType::Trigger}};
    counter->animator = animator;
    return animator;
  }

  TextWrapper* label;
  UIIncrementableCounter* counter;
};

TEST_F(UIIncrementableCounterTest, CountsWithTruncatedSinglePrecisionSteps) {
  struct Case {
    const char* name;
    std::int64_t from, to;
    float delay, duration;
    int frames;
    double dt;
    std::vector<std::int64_t> shown;
  };
  // In the delay row the second frame ends at 0.5 s, just as the delay does, so it still shows 0,
  // and the third shows a quarter. Past float precision, 33554436 * 0.5 gives 16777218, but the
  // last frame must show the exact integer target. Without a duration, 0.2 s is still within the
  // delay of 0.25 s and 0.4 s jumps straight to 20.
  const Case cases[] = {
      // Two thirds of a million is 666666.67: cut, not rounded.
      {"to a million in thirds", 0, 1000000, 0, 1, 3, 1.0 / 3.0, {333333, 666666, 1000000}},
      // -666666.6 is cut toward zero, not floored.
      {"down below zero in thirds", 0, -1000000, 0, 1, 3, 1.0 / 3.0, {-333333, -666666, -1000000}},
      {"after the delay", 0, 1000000, 0.5f, 1, 6, 0.25, {0, 0, 250000, 500000, 750000, 1000000}},
      // 33554435 is not a float: the halfway value comes from 33554436.
      {"beyond float precision", 0, 33554435, 0, 1, 2, 0.5, {16777218, 33554435}},
      {"no duration", 10, 20, 0.25f, 0, 2, 0.2, {10, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    counter->delay = c.delay;
    counter->incDuration = c.duration;
    // Init discards the previous row's value and target, so each count begins at the row's own
    // start.
    counter->Init(c.from);
    counter->SetTargetValue(c.to);
    EXPECT_THAT(run(c.frames, c.dt), ElementsAreArray(c.shown));
    EXPECT_EQ(label->text(), std::to_string(c.to));
  }
}

TEST_F(UIIncrementableCounterTest, NewTargetRestartsFromTheShownValueAndTheSameTargetChangesNothing) {
  counter->incDuration = 1;
  counter->SetTargetValue(100);
  step(1, 0.5);
  ASSERT_EQ(counter->currentValue(), 50);
  const float changed = counter->lastTargetChangeTime;
  // If a repeated target moved the start time, a caller setting it every frame would keep the
  // count from ever finishing.
  counter->SetTargetValue(100);  // no restart
  EXPECT_EQ(counter->lastTargetChangeTime, changed);
  // The count now covers 50 to 150 in a full new second, so half a second later it shows 50 + 100
  // * 0.5 = 100.
  counter->SetTargetValue(150);
  EXPECT_EQ(counter->lastTargetChangeValue, 50);
  EXPECT_THAT(run(2, 0.5), ElementsAreArray({100, 150}));
}

TEST_F(UIIncrementableCounterTest, TriggersOnlyOnTargetChangesWithAnActiveAnimator) {
  engine::Animator* animator = addAnimator();
  // Setting a value through Init is not a target change, so neither trigger may fire.
  counter->Init(10);
  EXPECT_FALSE(animator->getBool("Increment"));
  EXPECT_FALSE(animator->getBool("Decrement"));
  counter->SetTargetValue(20);
  EXPECT_TRUE(animator->getBool("Increment"));
  // The Increment trigger is still pending here, as nothing has consumed it. Turning downward has
  // to clear it, or both triggers would be set together.
  counter->SetTargetValue(5);
  EXPECT_FALSE(animator->getBool("Increment"));
  EXPECT_TRUE(animator->getBool("Decrement"));

  animator->resetTrigger("Decrement");
  // A target set while the animator's object is inactive raises no trigger. The check waits for
  // reactivation to show that none is delivered late either.
  animator->gameObject().setActive(false);
  counter->SetTargetValue(30);
  animator->gameObject().setActive(true);
  EXPECT_FALSE(animator->getBool("Increment"));
  stepFor(0.5);
  EXPECT_EQ(counter->currentValue(), 30);  // counts all the same
}

TEST_F(UIIncrementableCounterTest, WritesTheFormatOrItsLocalisedText) {
  counter->strFormat = "x{0:N0}";
  counter->Init(1234567);
  EXPECT_EQ(label->text(), "x1,234,567");
  counter->strFormat = "{1}";  // does not fit: the raw text
  counter->Init(1);
  EXPECT_EQ(label->text(), "{1}");

  counter->localized = true;
  // With localized on, strFormat is a lookup key and no longer a format.
  counter->strFormat = "LEVEL";
  counter->Init(2);
  EXPECT_EQ(label->text(), "#####");  // no localisation at all

  LocaleDef locale;
  // The looked-up text is itself a format, so the value 3 goes into its placeholder.
  locale.keys.Add("LEVEL", "Niveau {0}");
  auto* manager = create("Localization")->addComponent<LocalizationManager>();
  manager->TestLocale(&locale);
  counter->Init(3);
  EXPECT_EQ(label->text(), "Niveau 3");
}

}  // namespace
