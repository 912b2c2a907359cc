// Image fills and what canvas groups pass down to the graphics and controls below them.
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::FillMethod;
using engine::UIRect;
using ui_test::UITest;

TEST(ImageTest, LinearFillsShowAStripFromTheOrigin) {
  // Spans x -50..50 and y -10..10. A quarter of the width is 25, so a horizontal strip starts at
  // -50 from origin 0 and at 50 - 25 = 25 from origin 1. Half the height is 10, starting at -10 or
  // at 0.
  const UIRect full{{-50, -10}, {100, 20}};
  // Amounts outside 0..1 are clamped: 1.5 gives the whole rectangle and -1 a strip of zero width.
  // For None and Radial the rectangle stays whole whatever the amount.
  const struct {
    FillMethod method;
    int origin;
    float amount;
    UIRect expected;
  } cases[] = {
      {FillMethod::Horizontal, 0, 0.25f, {{-50, -10}, {25, 20}}},
      {FillMethod::Horizontal, 1, 0.25f, {{25, -10}, {25, 20}}},
      {FillMethod::Vertical, 0, 0.5f, {{-50, -10}, {100, 10}}},
      {FillMethod::Vertical, 1, 0.5f, {{-50, 0}, {100, 10}}},
      {FillMethod::Horizontal, 0, 1.5f, full},
      {FillMethod::Horizontal, 0, -1.0f, {{-50, -10}, {0, 20}}},
      {FillMethod::None, 0, 0.1f, full},
      {FillMethod::Radial, 0, 0.1f, full},
  };
  engine::Image image;
  for (const auto& c : cases) {
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillAmount = c.amount;
    const UIRect r = image.filledRect(full);
    // Exact comparison works because the fractions used, a quarter and a half, have exact float
    // values.
    EXPECT_EQ(r.min, c.expected.min) << static_cast<int>(c.method) << " " << c.origin << " " << c.amount;
    EXPECT_EQ(r.size, c.expected.size) << static_cast<int>(c.method) << " " << c.origin << " " << c.amount;
  }
}

class CanvasGroupTest : public UITest {};

TEST_F(CanvasGroupTest, AlphaMultipliesAndInteractionIsInherited) {
  engine::RectTransform* outer = addRect("Outer", {0, 0}, {500, 500});
  engine::RectTransform* inner = addRect("Inner", {0, 0}, {400, 400}, &outer->transform());
  auto* button = addWidget<engine::Button>("Button", {0, 0}, {100, 100}, &inner->transform());
  auto* image = button->gameObject().addComponent<engine::Image>();
  image->color = {1, 1, 1, 0.8f};
  auto* outerGroup = outer->gameObject().addComponent<engine::CanvasGroup>();
  auto* innerGroup = inner->gameObject().addComponent<engine::CanvasGroup>();
  outerGroup->alpha = 0.5f;
  innerGroup->alpha = 0.5f;
  // The image's own alpha is multiplied by that of each enabled group above it: 0.8 x 0.5 x 0.5 =
  // 0.2.
  EXPECT_FLOAT_EQ(image->drawColor().w, 0.2f);
  // A disabled group drops out of the product, leaving 0.8 x 0.5 = 0.4.
  innerGroup->setEnabled(false);
  EXPECT_FLOAT_EQ(image->drawColor().w, 0.4f);

  EXPECT_TRUE(button->isInteractable());
  outerGroup->interactable = false;
  EXPECT_FALSE(button->isInteractable());
  // The state follows the group at once: no step has run since the flag changed.
  EXPECT_EQ(button->state(), engine::SelectionState::Disabled);
  innerGroup->setEnabled(true);  // a nested group cannot turn interaction back on
  EXPECT_FALSE(button->isInteractable());
}

}  // namespace
