// Layout groups placing their children in rows and columns.
#include "engine/ui/layout_group.h"
#include "engine/ui/icon_label_group.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using ui_test::UITest;

// Padding leaves 980 by 90 inside the bar, from x 50 and y 915. With gaps of 20, five boxes 100
// wide take 5 * 100 + 4 * 20 = 580 of that width, and the expected positions below follow from
// these numbers.
class LayoutGroupTest : public UITest {
 protected:
  // A 1000 x 100 bar at the centre of the screen (x 40..1040, y 910..1010).
  LayoutGroupTest() {
    bar = addRect("Bar", {0, 0}, {1000, 100});
    row = bar->gameObject().addComponent<engine::HorizontalLayoutGroup>();
    row->padding = {10, 10, 5, 5};
    row->spacing = 20;
    for (int i = 0; i < 5; ++i)
      boxes.push_back(addRect("Box" + std::to_string(i), {0, 0}, {100, 50}, &bar->transform()));
  }
  engine::RectTransform* bar;
  engine::HorizontalLayoutGroup* row;
  std::vector<engine::RectTransform*> boxes;
};

// Centring leaves (980 - 580) / 2 = 200 on the left, so the first box starts at 250. Expanding
// shares the width into slots of (980 - 4 * 20) / 5 = 180. A box that keeps its 100 is centred in
// its slot, 40 in from 50, so it starts at 90, while a controlled one fills the slot.
TEST_F(LayoutGroupTest, PlacesFiveChildrenInARow) {
  struct Case {
    const char* name;
    engine::Alignment alignment;
    bool control, expand;
    // These are the left edge of the first box, the distance from one left edge to the next, and
    // the bottom edge shared by all five.
    float firstX, pitch, bottom;  // pixels
    glm::vec2 size;
  };
  const Case cases[] = {
      {"upper left", engine::Alignment::UpperLeft, false, false, 50, 120, 955, {100, 50}},
      {"centred", engine::Alignment::MiddleCenter, false, false, 250, 120, 935, {100, 50}},
      {"lower right", engine::Alignment::LowerRight, false, false, 450, 120, 915, {100, 50}},
      {"expanded slots, sizes kept", engine::Alignment::MiddleCenter, false, true, 90, 200, 935, {100, 50}},
      {"controlled and expanded", engine::Alignment::UpperLeft, true, true, 50, 200, 915, {180, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    row->childAlignment = c.alignment;
    row->controlChildWidth = row->controlChildHeight = c.control;
    row->childForceExpandWidth = row->childForceExpandHeight = c.expand;
    // Every case starts from the same size, whatever the case before it did to the boxes.
    for (engine::RectTransform* box : boxes) box->sizeDelta = {100, 50};
    step();
    for (int i = 0; i < 5; ++i) {
      const engine::UIRect r = boxes[i]->screenRect();
      EXPECT_FLOAT_EQ(r.min.x, c.firstX + c.pitch * static_cast<float>(i)) << "box " << i;
      EXPECT_FLOAT_EQ(r.min.y, c.bottom) << "box " << i;
      EXPECT_EQ(r.size, c.size) << "box " << i;
    }
  }
}

TEST_F(LayoutGroupTest, SkipsInactiveChildrenAndFollowsSiblingOrder) {
  boxes[1]->gameObject().setActive(false);
  // The order becomes 4, 0, 2, 3 with box 1 left out. An inactive child leaves no gap, so box 2
  // follows box 0 directly at 170 + 120 = 290.
  boxes[4]->transform().setAsFirstSibling();
  EXPECT_FLOAT_EQ(boxes[4]->screenRect().min.x, 50.0f);  // geometry getters arrange on demand
  EXPECT_FLOAT_EQ(boxes[0]->screenRect().min.x, 170.0f);
  EXPECT_FLOAT_EQ(boxes[2]->screenRect().min.x, 290.0f);
}

TEST_F(LayoutGroupTest, ControlledColumnsSizeTextToItsPreferredSize) {
  // The panel spans x 340 to 740 and y 760 to 1160, and the column has no padding, so lines start
  // at its top left corner.
  engine::RectTransform* panel = addRect("Panel", {0, 0}, {400, 400});
  auto* column = panel->gameObject().addComponent<engine::VerticalLayoutGroup>();
  column->spacing = 10;
  column->controlChildWidth = column->controlChildHeight = true;
  std::vector<engine::Text*> lines;
  for (const char* text : {"ab", "abcd", "a\nb"}) {
    // The 10 by 10 given here fits none of the texts, so the sizes checked below must come from
    // the column.
    auto* line = addWidget<engine::Text>(text, {0, 0}, {10, 10}, &panel->transform());
    line->text = text;
    line->fontSize = 20;
    lines.push_back(line);
  }
  step();
  // Default metrics: 11 pixels per character and 23 per line at size 20.
  const float tops[] = {1160, 1160 - 33, 1160 - 66};
  // Widths are the longest line times 11, and the text with a line break is two lines of 23 high.
  // Each of the first two lines moves the next one down by 23 + 10 = 33.
  const glm::vec2 sizes[] = {{22, 23}, {44, 23}, {11, 46}};
  for (int i = 0; i < 3; ++i) {
    const engine::UIRect r = lines[i]->rectTransform()->screenRect();
    EXPECT_NEAR(r.max().y, tops[i], 1e-3f) << i;
    EXPECT_NEAR(r.min.x, 340.0f, 1e-3f) << i;
    EXPECT_NEAR(r.size.x, sizes[i].x, 1e-3f) << i;
    EXPECT_NEAR(r.size.y, sizes[i].y, 1e-3f) << i;
  }
  // The preferred height is the three text heights plus the two gaps of 10, which makes 112. The
  // panel's own 400 plays no part in it.
  EXPECT_NEAR(column->preferredSize(*panel).y, 23 + 23 + 46 + 20, 1e-3f);
}

TEST_F(LayoutGroupTest, AnIconAndItsLabelAreCentredAsOneGroupAndNeverOverlap) {
  // Default metrics: 5.5 per character at size 10.
  auto* button = addRect("Button", {0, 0}, {300, 100});
  auto* group = button->gameObject().addComponent<engine::IconLabelGroup>();
  group->spacing = 10;
  group->icon = addRect("Icon", {-120, 0}, {40, 40}, &button->transform());
  auto* label = addWidget<engine::Text>("Label", {30, 0}, {260, 100}, &button->transform());
  label->fontSize = 10;
  label->alignment = engine::Alignment::MiddleCenter;
  // Best fit with so low a minimum lets the long text further down shrink as far as it needs to.
  label->bestFit = true;
  label->minFontSize = 1;
  group->label = label;

  // Returns the left and right edges of the drawn text in the button's coordinates, not those of
  // the label's rectangle, which may be wider than its text.
  auto textBox = [&] {
    const engine::UIRect bounds = label->layout().bounds;
    const float x = label->rectTransform()->transform().localPosition().x;
    return glm::vec2(x + bounds.min.x, x + bounds.max().x);
  };
  label->text = "abcd";  // 22 wide: icon 40, gap 10, text 22 centred
  const engine::UIRect icon = group->icon->rect();
  const float iconLeft = group->icon->transform().localPosition().x + icon.min.x;
  // Together 40 + 10 + 22 = 72 wide, centred on 0, so the icon starts at -36 and the text runs
  // from -36 + 50 = 14 to 36.
  EXPECT_NEAR(iconLeft, -36.0f, 1e-3f);
  EXPECT_NEAR(textBox().x, 14.0f, 1e-3f);
  EXPECT_NEAR(textBox().y, 36.0f, 1e-3f);

  label->text = std::string(80, 'w');  // 440 wide at size 10: shrinks into the 250 beside the icon
  // The group now fills the button from -150 to 150: the icon takes 40 and the gap 10, so the text
  // starts at -100.
  EXPECT_NEAR(textBox().x, -100.0f, 0.5f);
  EXPECT_LE(textBox().y, 150.0f);
  // The next line reads the transform directly, so the icon is brought up to date with the new
  // text first. Its centre is then -150 + 20 = -130.
  group->icon->refresh();
  EXPECT_NEAR(group->icon->transform().localPosition().x, -130.0f, 0.5f);

  group->icon->gameObject().setActive(false);
  label->text = "abcd";
  // Neither the icon's width nor the gap is counted any more, so 22 of text starts at -11.
  EXPECT_NEAR(textBox().x, -11.0f, 1e-3f) << "without its icon the label is centred alone";
}

}  // namespace
