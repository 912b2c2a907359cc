// The animated gauge: speeds toward its target on game time, what it draws, and level
// transitions wrapping from full to empty and back.
#include "toolkit/ui/counters/ui_incrementable_gauge.h"

#include <gmock/gmock.h>

#include "tests/harness/harness.h"

namespace {

using VORN::OndraToolkit::UI::UIIncrementableGauge;

// Steps an animated gauge in frames of 0.05 s and compares level and value after each, using a
// small pair type that tolerates float error. The fixture puts the gauge on one object with the
// rectangle it resizes and the image it fills. Tests set a target value and level, and the gauge
// approaches them at separate speeds for rising, falling and level gains, running through full or
// empty when smooth level changes are on.
struct Shown {
  int level;
  float value;
  bool operator==(const Shown& o) const { return level == o.level && std::abs(value - o.value) < 1e-5f; }
};
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of Shown.
void PrintTo(const Shown& s, std::ostream* os) { *os << "(" << s.level << ", " << s.value << ")"; }

class UIIncrementableGaugeTest : public testing_support::SceneTest {
 protected:
  UIIncrementableGaugeTest() {
    engine::GameObject* object = create("Gauge");
    object->setActive(false);  // created once its references are set
    rect = object->addComponent<engine::RectTransform>();
    rect->anchorMax = {0.7f, 0.3f};
    image = object->addComponent<engine::Image>();
    gauge = object->addComponent<UIIncrementableGauge>();
    gauge->gaugeRect = rect;
    gauge->gaugeImage = image;
    gauge->x = true;
    gauge->imageMaxFillRatio = 0.5f;
    object->setActive(true);
  }

  // Level and value after each of `frames` frames of 0.05 s.
  std::vector<Shown> run(int frames) {
    std::vector<Shown> out;
    for (int i = 0; i < frames; ++i) {
      step(1, 0.05);
      out.push_back({gauge->currentLevel, gauge->CurrentValue()});
    }
    return out;
  }

  engine::RectTransform* rect;
  engine::Image* image;
  UIIncrementableGauge* gauge;
};

TEST_F(UIIncrementableGaugeTest, CreationShowsZeroAndDrawingIsClamped) {
  EXPECT_EQ(gauge->CurrentValue(), 0.0f);
  EXPECT_EQ(rect->anchorMax, glm::vec2(0.0f, 0.3f));  // only x follows the value
  // The reset keeps 1.5 as the value, and only the drawing is limited: the anchor stops at 1 and
  // the fill at 1 * 0.5 = 0.5.
  gauge->QuickResetToLevel(3, 1.5f);
  EXPECT_EQ(gauge->CurrentValue(), 1.5f);
  EXPECT_EQ(gauge->currentLevel, 3);
  EXPECT_EQ(rect->anchorMax.x, 1.0f);
  EXPECT_FLOAT_EQ(image->fillAmount, 0.5f);
  gauge->SetTargetValue(2.0f, 3);
  EXPECT_EQ(gauge->targetValue, 1.0f);  // targets are clamped
}

TEST_F(UIIncrementableGaugeTest, RisesAndFallsAtTheirSpeedsOnGameTime) {
  gauge->incSpeed = 4;
  gauge->decSpeed = 2;
  gauge->SetTargetValue(0.5f, 0);
  // At speed 4 a frame adds 4 * 0.05 = 0.2, and at speed 2 it takes off 0.1. The last step is cut
  // short at the target, so 0.4 goes to 0.5 and not to 0.6.
  EXPECT_THAT(run(3), testing::ElementsAre(Shown{0, 0.2f}, Shown{0, 0.4f}, Shown{0, 0.5f}));
  gauge->SetTargetValue(0.35f, 0);
  EXPECT_THAT(run(2), testing::ElementsAre(Shown{0, 0.4f}, Shown{0, 0.35f}));
  gauge->SetTargetValue(0.0f, 0);
  setTimeScale(0);
  EXPECT_THAT(run(1), testing::ElementsAre(Shown{0, 0.35f}));  // a stopped game clock stops it
}

TEST_F(UIIncrementableGaugeTest, LevelTransitionsWrapOneLevelAtATime) {
  struct Case {
    const char* name;
    bool smoothUp, smoothDown;
    int fromLevel;
    float fromValue;
    int toLevel;
    float toValue;
    std::vector<Shown> shown;
  };
  // At speed 10 a frame moves 0.5. Going up smoothly, reaching full shows the next level empty in
  // the same frame. Going down, 0.75 falls to 0.25, and the next frame shows the lower level at
  // 1.0, dropping the unused part of the step. Without smoothing, the value heads straight for its
  // target while the level still changes by one a frame.
  const Case cases[] = {
      {"two levels up, smooth",
       true,
       false,
       0,
       0.0f,
       2,
       0.25f,
       {{0, 0.5f}, {1, 0.0f}, {1, 0.5f}, {2, 0.0f}, {2, 0.25f}}},
      {"two levels up at once", false, false, 0, 0.5f, 2, 0.25f, {{1, 0.25f}, {2, 0.25f}, {2, 0.25f}}},
      {"one level down, smooth", false, true, 1, 0.75f, 0, 0.75f, {{1, 0.25f}, {0, 1.0f}, {0, 0.75f}}},
      {"one level down at once", false, false, 1, 0.5f, 0, 0.75f, {{0, 0.75f}, {0, 0.75f}}},
  };
  gauge->levelincSpeed = 10;
  gauge->incSpeed = 10;
  gauge->decSpeed = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gauge->smoothLevelUp = c.smoothUp;
    gauge->smoothLevelDown = c.smoothDown;
    gauge->QuickResetToLevel(c.fromLevel, c.fromValue);
    gauge->SetTargetValue(c.toValue, c.toLevel);
    EXPECT_THAT(run(static_cast<int>(c.shown.size())), testing::ElementsAreArray(c.shown));
  }
}

}  // namespace
