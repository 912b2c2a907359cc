// Rectangles resolving against the canvas and their parents at different screen sizes.
#include <glm/gtc/quaternion.hpp>

#include "engine/math/conventions.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::UIRect;
using ui_test::UITest;

// One rectangle and the pixels it should cover. The screen size and the match value fix the canvas
// scale; position and size are in canvas units and are multiplied by that scale.
struct RectCase {
  const char* name;
  glm::ivec2 screen;
  float match;
  // When the two anchors differ on an axis, size is added to the distance between them: -40 on a
  // full stretch leaves 20 free on each side. When they are equal, size is the length itself.
  glm::vec2 anchorMin, anchorMax, pivot, position, size;
  UIRect expected;  // pixels
};

class RectTransformTest : public UITest {};

TEST_F(RectTransformTest, ResolvesAnchorsAndPivotsOnTheScreen) {
  // At scale 1 the canvas is 1080 x 1920 units. On a 540 x 960 screen the scale is 0.5, so 200 x
  // 100 units become 100 x 50 pixels around (270, 480), starting at (220, 455). In the top-right
  // case the pivot lies at (1080 - 10, 2400 - 20), and the rectangle extends 100 x 50 to the left
  // and down, to (970, 2330). Matched by width, 2160 pixels give scale 2, so 100 units become 200
  // pixels hanging from the top at 1920.
  const RectCase cases[] = {
      {"centred, half-size screen",
       {540, 960},
       0,
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {200, 100},
       {{220, 455}, {100, 50}}},
      {"top-right corner, taller screen",
       {1080, 2400},
       0,
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -20},
       {100, 50},
       {{970, 2330}, {100, 50}}},
      {"full stretch inset 20, half-size screen",
       {540, 960},
       0,
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-40, -40},
       {{10, 10}, {520, 940}}},
      {"bottom strip, taller screen",
       {1080, 2400},
       0,
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 50},
       {0, 200},
       {{0, 50}, {1080, 200}}},
      {"matched by height, wider screen",
       {1440, 1920},
       1,
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {1080, 10},
       {{720, 960}, {1080, 10}}},
      {"matched by width, wider screen",
       {2160, 1920},
       0,
       {0, 1},
       {0, 1},
       {0, 1},
       {0, 0},
       {100, 100},
       {{0, 1720}, {200, 200}}},
  };
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Screen and match are set before the rectangle is read, since both enter the scale.
    // Rectangles from earlier cases stay on the canvas but do not influence their siblings.
    setScreen(c.screen.x, c.screen.y);
    canvas->matchWidthOrHeight = c.match;
    engine::RectTransform* rect = addRect(c.name, c.position, c.size);
    rect->anchorMin = c.anchorMin;
    rect->anchorMax = c.anchorMax;
    rect->pivot = c.pivot;
    // No step comes first: the getter works out the layout with the anchors just assigned.
    const UIRect r = rect->screenRect();
    EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-3f);
    EXPECT_NEAR(r.size.x, c.expected.size.x, 1e-3f);
    EXPECT_NEAR(r.size.y, c.expected.size.y, 1e-3f);
  }
}

TEST_F(RectTransformTest, ScaleBlendsWidthAndHeightInLogSpace) {
  setScreen(2160, 1920);  // twice as wide, as tall
  canvas->matchWidthOrHeight = 0.5f;
  // The width ratio is 2 and the height ratio 1. Halfway in log space is 2^0.5 x 1^0.5, about
  // 1.414, where a plain average would give 1.5.
  EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(2.0f), 1e-5f);
  canvas->matchWidthOrHeight = 1;
  EXPECT_NEAR(canvas->scaleFactor(), 1.0f, 1e-6f);
}

TEST_F(RectTransformTest, FollowsTheScreenWhenItChanges) {
  // The zero width is an addition to the stretched anchors set next, so the bar is as wide as the
  // screen.
  engine::RectTransform* bar = addRect("Bar", {0, 0}, {0, 100});
  bar->anchorMin = {0, 1};
  bar->anchorMax = {1, 1};
  bar->pivot = {0.5f, 1};
  step();
  // The transform sits at the rectangle's pivot, here the middle of the top edge, and is measured
  // in pixels. That is why it reads the full screen height.
  EXPECT_FLOAT_EQ(bar->transform().position().y, 1920.0f);
  setScreen(540, 1200);  // scale 0.5: the canvas is 1080 x 2400 units
  step();
  EXPECT_FLOAT_EQ(bar->transform().position().y, 1200.0f);
  const UIRect r = bar->screenRect();
  EXPECT_FLOAT_EQ(r.size.x, 540.0f);
  EXPECT_FLOAT_EQ(r.size.y, 50.0f);
}

// A notch of 141 px and a home indicator of 102 px (a 1170x2532 phone): the top and bottom
// strips keep inside them at the screen's scale; insets that leave nothing are ignored.
TEST_F(RectTransformTest, RootCanvasKeepsInsideTheSafeArea) {
  setScreen(1170, 2532);
  engine::RectTransform* top = addRect("Top", {0, 0}, {200, 100});
  top->anchorMin = top->anchorMax = top->pivot = {0.5f, 1};
  engine::RectTransform* bottom = addRect("Bottom", {0, 0}, {200, 100});
  bottom->anchorMin = bottom->anchorMax = bottom->pivot = {0.5f, 0};
  const float k = 1170.0f / 1080.0f;
  scene->input().setSafeInsets({0, 141, 0, 102});
  EXPECT_NEAR(top->screenRect().max().y, 2532 - 141, 1e-2f);
  EXPECT_NEAR(bottom->screenRect().min.y, 102, 1e-2f);
  EXPECT_NEAR(top->screenRect().size.x, 200 * k, 1e-2f);
  EXPECT_NEAR(canvas->scaleFactor(), k, 1e-5f);
  scene->input().setSafeInsets({0, 2000, 0, 1000});
  EXPECT_NEAR(top->screenRect().max().y, 2532, 1e-2f);
  EXPECT_NEAR(bottom->screenRect().min.y, 0, 1e-2f);
}

// Insets on every side of a 1170x2532 screen. Under a full-screen holder (as screens sit in
// the game's root), a bleeding backdrop is drawn and hit over the whole screen while its
// rect() and its children keep to the safe area; a bleeding bottom bar reaches the screen
// only past the edges it shares with the safe area; without insets nothing changes.
TEST_F(RectTransformTest, BleedingRectanglesReachTheScreenEdgesOnTheSafeAreasEdges) {
  setScreen(1170, 2532);
  const float k = 1170.0f / 1080.0f;
  auto stretch = [&](const char* name, engine::Transform* parent, bool bleed) {
    engine::RectTransform* r = addRect(name, {0, 0}, {0, 0}, parent);
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->bleed = bleed;
    return r;
  };
  engine::RectTransform* screens = stretch("Screens", nullptr, false);
  engine::RectTransform* dim = stretch("Dim", &screens->transform(), true);
  engine::RectTransform* plain = stretch("Plain", &screens->transform(), false);
  engine::RectTransform* label = stretch("Label", &dim->transform(), false);
  engine::RectTransform* bar = addRect("Bar", {0, 0}, {-100, 100}, &screens->transform());
  bar->anchorMin = {0, 0};
  bar->anchorMax = {1, 0};
  bar->pivot = {0.5f, 0};
  bar->bleed = true;
  scene->input().setSafeInsets({30, 141, 20, 102});
  step();

  auto expectRect = [](const char* what, const UIRect& r, glm::vec2 lo, glm::vec2 hi) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(r.min.x, lo.x, 1e-2f);
    EXPECT_NEAR(r.min.y, lo.y, 1e-2f);
    EXPECT_NEAR(r.max().x, hi.x, 1e-2f);
    EXPECT_NEAR(r.max().y, hi.y, 1e-2f);
  };
  const glm::vec2 safeLo(30, 102), safeHi(1150, 2391);
  expectRect("bleeding backdrop", dim->screenRect(), {0, 0}, {1170, 2532});
  expectRect("its sibling", plain->screenRect(), safeLo, safeHi);
  expectRect("its child", label->screenRect(), safeLo, safeHi);
  expectRect("bar inset at the sides", bar->screenRect(), {30 + 50 * k, 0}, {1150 - 50 * k, 102 + 100 * k});
  EXPECT_NEAR(dim->rect().size.x, 1120 / k, 1e-2f);
  EXPECT_TRUE(dim->containsScreenPoint({585, 2500}));
  EXPECT_FALSE(plain->containsScreenPoint({585, 2500}));

  bar->sizeDelta.x = 0;  // now on the side edges too
  expectRect("full-width bar", bar->screenRect(), {0, 0}, {1170, 102 + 100 * k});
  screens->transform().setLocalScale({0.5f, 0.5f, 1});  // shrunk: no edge on the safe area's
  expectRect("shrunk backdrop", dim->screenRect(), plain->screenRect().min, plain->screenRect().max());
  screens->transform().setLocalScale({1, 1, 1});
  scene->input().setSafeInsets({});
  step();
  expectRect("no insets", dim->screenRect(), {0, 0}, {1170, 2532});
  expectRect("no insets, sibling", plain->screenRect(), {0, 0}, {1170, 2532});
}

TEST_F(RectTransformTest, ChildrenResolveInTheParentRectangle) {
  engine::RectTransform* panel = addRect("Panel", {100, 0}, {400, 300});
  engine::RectTransform* badge = addRect("Badge", {0, 0}, {50, 50}, &panel->transform());
  // Anchor and pivot both at the lower right corner keep the badge inside the panel's corner: 840
  // - 50 = 790.
  badge->anchorMin = badge->anchorMax = {1, 0};
  badge->pivot = {1, 0};
  const UIRect r = badge->screenRect();  // panel spans x 440..840, y 810..1110
  EXPECT_FLOAT_EQ(r.min.x, 790.0f);
  EXPECT_FLOAT_EQ(r.min.y, 810.0f);
  // The panel shrinks around its centre at x 640 and now ends at 740, so the badge starts at 740 -
  // 50 = 690.
  panel->sizeDelta = {200, 300};  // no layout pass in between: the getter lays out
  EXPECT_FLOAT_EQ(badge->screenRect().min.x, 690.0f);
}

TEST_F(RectTransformTest, RotatedRectanglesAreHitWhereTheyAre) {
  engine::RectTransform* needle = addRect("Needle", {0, 0}, {200, 20});
  // Turned by 90 degrees, the needle reaches 100 pixels up and down but only 10 to each side.
  // Without the rotation the two results below would be swapped.
  needle->transform().setLocalRotation(engine::eulerToQuat({0, 0, 90}));
  EXPECT_TRUE(needle->containsScreenPoint({540, 960 + 90}));
  EXPECT_FALSE(needle->containsScreenPoint({540 + 90, 960}));
  needle->transform().setLocalScale({0, 1, 1});  // no area: nothing is inside
  EXPECT_FALSE(needle->containsScreenPoint({540, 960}));
}

TEST_F(RectTransformTest, PlacesItsTransformWhenEnabled) {
  engine::GameObject* hidden = create("Hidden", &canvas->transform());
  // The object is inactive while its component is added and configured, so enabling it is what
  // places the transform, with the anchors already in their final state.
  hidden->setActive(false);
  auto* rect = hidden->addComponent<engine::RectTransform>();
  rect->anchorMin = rect->anchorMax = {0, 0};
  rect->anchoredPosition = {30, 40};
  hidden->setActive(true);  // read before any layout pass, as an animator taking its rest pose would
  EXPECT_EQ(hidden->transform().position(), glm::vec3(30, 40, 0));
}

TEST_F(RectTransformTest, PositionsGivenToTheTransformBecomeTheAnchoredPosition) {
  engine::RectTransform* panel = addRect("Panel", {0, 0}, {400, 400});
  engine::RectTransform* icon = addRect("Icon", {0, 0}, {10, 10}, &panel->transform());
  icon->anchorMin = icon->anchorMax = {0, 0};
  // The local position is measured from the panel's centre, the anchored one from its lower left
  // corner at (-200, -200): -150 + 200 = 50 and -100 + 200 = 100. The depth has no anchored
  // counterpart and stays on the transform.
  icon->setLocalPosition({-150, -100, 5});
  EXPECT_EQ(icon->anchoredPosition, glm::vec2(50, 100));
  EXPECT_FLOAT_EQ(icon->transform().localPosition().z, 5.0f);

  // The panel's lower left corner is at (340, 760), so the adopted offset is 600 - 340 = 260 and
  // 1000 - 760 = 240. Had the layout not adopted it, the step would have moved the icon back to
  // its old place.
  icon->transform().setPosition({600, 1000, 0});  // moved directly: adopted at the next layout
  step();
  EXPECT_EQ(icon->anchoredPosition, glm::vec2(260, 240));
  // The adopted offset is relative to the panel, so moving the panel 10 to the right carries the
  // icon from 600 to 610.
  panel->anchoredPosition = {10, 0};
  step();
  EXPECT_FLOAT_EQ(icon->transform().position().x, 610.0f);
}

}  // namespace
