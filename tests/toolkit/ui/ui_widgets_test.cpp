// The small UI widgets: the hold button, the input-blocking test over the UI raycast, the
// world-aligned rectangles, the toggle's off picture and the text wrapper.
#include <glm/vec3.hpp>

#include "engine/core/content.h"
#include "engine/core/instantiate.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"
#include "toolkit/ui/text_wrapper.h"
#include "toolkit/ui/ui_align_to_world_position.h"
#include "toolkit/ui/ui_align_to_world_target.h"
#include "toolkit/ui/ui_hold_button.h"
#include "toolkit/ui/ui_input_blocker.h"
#include "toolkit/ui/ui_non_drawing_graphic.h"
#include "toolkit/ui/ui_toggle_off_graphic.h"
#include "toolkit/ui/ui_touchable.h"
#include "toolkit/ui/ui_utils.h"

namespace {

using VORN::OndraToolkit::UIAlignToWorldPosition;
using VORN::OndraToolkit::UIAlignToWorldTarget;
using VORN::OndraToolkit::UIInputBlocker;
using VORN::OndraToolkit::UIToggleOffGraphic;
using VORN::OndraToolkit::UIUtils;
using VORN::OndraToolkit::UI::UIHoldButton;
using VORN::OndraToolkit::UI::UITouchable;

constexpr double kFrame = 0.125;  // exact in binary: hold times compare exactly

class UIWidgetsTest : public ui_test::UITest {};

// The 0.5 s duration is four frames of 0.125 s. The frame that picks up the touch starts the count
// at zero, so five steps measure exactly 0.5 s and a sixth gives 0.625 s, the first value past the
// limit.
TEST_F(UIWidgetsTest, HoldButtonRaisesOncePerPressLongerThanItsDuration) {
  auto* button = addWidget<UIHoldButton>("Hold", {0, 0}, {200, 200});
  button->gameObject().addComponent<engine::Image>();
  button->holdDuration = 0.5f;
  int holds = 0;
  button->onHold.subscribe([&] { ++holds; });
  const glm::vec2 at = screenPoint({0, 0});

  touchDown(at);
  step(5, kFrame);  // held exactly 0.5 s
  touchUp(at);
  step(1, kFrame);
  EXPECT_EQ(holds, 0) << "a hold of exactly holdDuration raises nothing";
  // -1 is the idle value: the release has to put it back, or the next press would carry on from
  // the old time.
  EXPECT_EQ(button->holdTime, -1);

  // Three frames, a release, then five more: added together they would be well past 0.5 s, so
  // silence here proves that the first press left nothing behind.
  touchDown(at);
  step(3, kFrame);
  touchUp(at);
  step(1, kFrame);
  touchDown(at);
  step(5, kFrame);
  EXPECT_EQ(holds, 0) << "a new press measures from its own start";
  step(1, kFrame);
  EXPECT_EQ(holds, 1);
  // Ten more frames add 1.25 s to the same press, time for two further holds if the count
  // restarted after each event.
  step(10, kFrame);
  EXPECT_EQ(holds, 1) << "at most once per press";
  touchUp(at);
  step(1, kFrame);
}

// One widget or pair of widgets per region, far enough apart that each point tests a single
// combination. The touchable and the non-drawing graphic show that being hit is not enough: a
// blocker or a button has to be on a hit object.
TEST_F(UIWidgetsTest, InputIsBlockedUnderAButtonOrABlockerAnywhereInTheHitList) {
  addWidget<engine::Image>("Picture", {0, 0}, {200, 200});
  auto* touchable = addWidget<UITouchable>("Invisible", {400, 0}, {200, 200});
  touchable->gameObject().addComponent<UIInputBlocker>();
  addWidget<UITouchable>("Surface", {0, 500}, {200, 200});
  addWidget<UINonDrawingGraphic>("Shield", {0, -500}, {200, 200})->gameObject().addComponent<UIInputBlocker>();
  auto* button = addWidget<engine::Button>("Button", {-400, 0}, {200, 200});
  button->gameObject().addComponent<engine::Image>();
  addWidget<engine::Image>("Cover", {-400, 0}, {50, 50});  // in front of the button

  struct Case {
    glm::vec2 point;
    bool blocked;
  };
  // The cover is 50 units wide and the button 200, so 60 units from their shared centre only the
  // button is hit, while the centre hits both. The last of these needs the whole hit list, since
  // the front entry is a plain image.
  const Case cases[] = {
      {{0, 0}, false},     // a plain image
      {{400, 0}, true},    // an invisible surface with a blocker
      {{0, 500}, false},   // an invisible surface alone
      {{0, -500}, true},   // a non-drawing graphic with a blocker
      {{-400, 60}, true},  // a button
      {{-400, 0}, true},   // a picture in front of a button
      {{0, 300}, false},   // nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(UIUtils::IsInputBlocked(screenPoint(c.point)), c.blocked) << c.point.x << ", " << c.point.y;
}

TEST_F(UIWidgetsTest, AlignedRectanglesSitOverTheCameraViewOfTheirWorldPoint) {
  // At a scale other than 1, an alignment that mixes up canvas units and pixels lands in the wrong
  // place.
  setScreen(540, 960);  // half the reference resolution: canvas units are half pixels
  auto* camera = create("Camera")->addComponent<engine::Camera>();
  camera->isMain = true;
  engine::RectTransform* holder = addRect("Holder", {200, -300}, {100, 100});
  // The parent is itself off centre, so writing a canvas position straight into the child's local
  // position would miss by the holder's offset.
  engine::RectTransform* pinned = addRect("Pinned", {0, 0}, {40, 40}, &holder->transform());
  const glm::vec3 point{2, 3, 10};
  auto* byPosition = pinned->gameObject().addComponent<UIAlignToWorldPosition>();
  byPosition->targetPosition = point;

  engine::GameObject* world = create("Enemy");
  world->transform().setPosition({-4, 1, 20});
  auto* byTarget = addRect("Marker", {0, 0}, {40, 40})->gameObject().addComponent<UIAlignToWorldTarget>();
  byTarget->target = &world->transform();
  // Set so that the marker follows its target after the first alignment; the move further down
  // depends on it.
  byTarget->keepAligned = true;
  step();

  // The x and y of a widget's position are compared directly with screen pixels; depth is dropped
  // on both sides.
  const auto onScreen = [](engine::Component* c) { return glm::vec2(c->transform().position()); };
  const auto expected = [&](glm::vec3 p) { return glm::vec2(camera->worldToScreenPoint(p)); };
  EXPECT_NEAR(glm::distance(onScreen(byPosition), expected(point)), 0.0f, 1e-2f);
  EXPECT_NEAR(glm::distance(onScreen(byTarget), expected({-4, 1, 20})), 0.0f, 1e-2f);

  // Only the target moves. Nothing calls the marker, so the next step alone must bring it to the
  // new point.
  world->transform().setPosition({5, -2, 15});
  step();
  EXPECT_NEAR(glm::distance(onScreen(byTarget), expected({5, -2, 15})), 0.0f, 1e-2f) << "keeps aligned";

  // Compared exactly, without a tolerance, because neither call may write to the rectangle: one
  // gets a point at negative depth, the other no object at all.
  const glm::vec2 before = onScreen(byPosition);
  UIUtils::AlignToWorldPosition({0, 0, -5}, pinned);
  UIUtils::AlignToWorldObject(nullptr, pinned);
  EXPECT_EQ(onScreen(byPosition), before) << "a point behind the camera leaves it in place";
  byPosition->targetPosition = {0, 0, 10};
  // No frame is stepped after the new target is set, so the explicit call does the move. A point
  // straight ahead of the camera lands in the middle of the 540 by 960 screen, at 270, 480.
  byPosition->AlignNow();
  EXPECT_NEAR(glm::distance(onScreen(byPosition), glm::vec2(270, 480)), 0.0f, 1e-2f);
}

TEST_F(UIWidgetsTest, ToggleOffGraphicShowsExactlyWhileTheToggleIsOff) {
  auto* toggle = addWidget<engine::Toggle>("Toggle", {0, 0}, {100, 100});
  toggle->gameObject().addComponent<engine::Image>();
  auto* off = addWidget<engine::Image>("Off", {0, 0}, {50, 50}, &toggle->transform());
  toggle->isOn = true;
  // The object is switched off while the component is added, so offGraphic is already assigned
  // when it first becomes active.
  toggle->gameObject().setActive(false);
  toggle->gameObject().addComponent<UIToggleOffGraphic>()->offGraphic = off;
  toggle->gameObject().setActive(true);
  // No toggle event has happened yet: the picture must be matched to the initial state on
  // activation, not just on a change.
  EXPECT_FALSE(off->gameObject().activeSelf());
  tap({0, 0});
  EXPECT_FALSE(toggle->isOn);
  EXPECT_TRUE(off->gameObject().activeSelf());
  // The tap covers a change by the player, this one a change from code; both have to reach the
  // picture.
  toggle->setIsOn(true);
  EXPECT_FALSE(off->gameObject().activeSelf());
}

TEST_F(UIWidgetsTest, TextWrapperWritesEveryLabelFoundAtCreationOnly) {
  // Built as a template and instantiated, as screens come from content.
  testing_support::TempDir tmp;
  // The library works in the directory of tmp, which is declared first and therefore outlives it.
  engine::ContentLibrary library(tmp.path());
  engine::GameObject* score = library.createTemplate("Score");
  score->addComponent<engine::Text>();
  create("Rich", &score->transform())->addComponent<engine::RichText>();
  engine::GameObject* hiddenTemplate = create("Hidden", &score->transform());
  // Inactive in the template, so the copy is inactive too when the wrapper searches for its
  // labels.
  hiddenTemplate->setActive(false);
  hiddenTemplate->addComponent<engine::Text>();
  score->addComponent<TextWrapper>();

  // The search runs during this call. The labels are then looked up again on the copy, because the
  // template's own components are different objects.
  auto* wrapper = engine::instantiate(*score->getComponent<TextWrapper>(), &canvas->transform());
  engine::GameObject* object = &wrapper->gameObject();
  auto* plain = object->getComponent<engine::Text>();
  auto* rich = object->transform().find("Rich")->gameObject().getComponent<engine::RichText>();
  engine::GameObject* hidden = &object->transform().find("Hidden")->gameObject();
  auto* late = hidden->getComponent<engine::Text>();
  EXPECT_TRUE(wrapper->autoFindDone);

  // Activating the label must not start a second search, so the text set next still passes it by.
  hidden->setActive(true);
  wrapper->SetText("<b>12</b>");
  EXPECT_EQ(plain->text, "<b>12</b>");
  EXPECT_EQ(rich->text, "<b>12</b>");
  EXPECT_EQ(late->text, "") << "inactive at creation: never found";
  // Changes one label behind the wrapper's back, which tells a stored string apart from one read
  // back from the label.
  plain->setText("other");
  EXPECT_EQ(wrapper->text(), "<b>12</b>") << "reads the stored string";

  engine::GameObject* authored = create("Authored", &canvas->transform());
  // Kept inactive until autoFind and uiTexts are set, since the search would otherwise run with
  // the defaults.
  authored->setActive(false);
  auto* own = authored->addComponent<engine::Text>();
  auto* manual = authored->addComponent<TextWrapper>();
  manual->autoFind = false;
  // The listed label belongs to another object, while the wrapper's own object has one that a
  // search would have found. The two results below therefore separate the authored list from the
  // search.
  manual->uiTexts = {late};
  authored->setActive(true);
  manual->SetText("7");
  EXPECT_EQ(late->text, "7");
  EXPECT_EQ(own->text, "") << "without autoFind only the authored labels";
}

}  // namespace
