// Pointer events from touch 0: presses, releases, clicks, hovering, and the controls'
// response to them, including a screen authored in content.
#include "engine/core/content.h"
#include "engine/core/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using ui_test::UITest;

// Records every pointer event it receives.
class Recorder : public engine::Component,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::PointerEnterHandler,
                 public engine::PointerExitHandler {
 public:
  // Each handler appends its word and a space to one string, so a single comparison checks which
  // events arrived, how often and in what order.
  void onPointerDown(const engine::PointerEventData&) override { log += "down "; }
  void onPointerUp(const engine::PointerEventData&) override { log += "up "; }
  void onPointerEnter(const engine::PointerEventData&) override { log += "enter "; }
  void onPointerExit(const engine::PointerEventData&) override { log += "exit "; }
  std::string log;
};

// The button spans 300 by 100 units about the centre, with a label of 200 by 50 as its child.
// Tests that tap {0, 0} therefore hit the label first, and the click has to reach the button above
// it in the hierarchy.
class EventSystemTest : public UITest {
 protected:
  EventSystemTest() {
    button = addWidget<engine::Button>("Button", {0, 0}, {300, 100});
    button->gameObject().addComponent<engine::Image>();
    button->onClick.subscribe([this] { ++clicks; });
    label = addWidget<engine::Text>("Label", {0, 0}, {200, 50}, &button->transform());
  }

  // A step follows the press and the move, so each is handled on its own before the next input
  // arrives. The release happens at the destination.
  void drag(glm::vec2 from, glm::vec2 to) {
    touchDown(screenPoint(from));
    step();
    touchMove(screenPoint(to));
    step();
    touchUp(screenPoint(to));
    step(2);
  }

  engine::Button* button;
  engine::Text* label;
  int clicks = 0;
};

TEST_F(EventSystemTest, AClickIsAPressAndReleaseOnTheSameButton) {
  tap({0, 0});
  EXPECT_EQ(clicks, 1);
  // The label reaches 25 units up from the centre and the button 50, so a height of 40 touches the
  // button alone.
  tap({100, 40});  // on the button, beside the label
  EXPECT_EQ(clicks, 2);
  drag({0, 0}, {0, 400});  // pressed on it, released off it
  drag({0, 400}, {0, 0});  // pressed off it, released on it
  tap({0, 400});
  // The count is unchanged after three gestures that each lack a press or a release on the button.
  EXPECT_EQ(clicks, 2);
  // The button reaches 150 units to the right, so 120 is still on it.
  drag({0, 0}, {120, 0});  // moving about on the button still clicks
  EXPECT_EQ(clicks, 3);
}

TEST_F(EventSystemTest, APressedButtonShrinksAndDarkensWhileThePointerHoldsItDown) {
  auto* image = button->getComponent<engine::Image>();
  // The channels differ so that a mix-up would show. Pressing multiplies red, green and blue by
  // 0.8, giving 0.4, 0.8 and 0.2, and leaves alpha as it was.
  image->color = {0.5f, 1.0f, 0.25f, 0.8f};
  const auto looks = [&](float scale, glm::vec4 colour) {
    EXPECT_FLOAT_EQ(button->transform().localScale().x, scale);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(image->color[i], colour[i]) << i;
  };
  touchDown(screenPoint({0, 0}));
  step();
  looks(0.95f, {0.4f, 0.8f, 0.2f, 0.8f});
  // Leaving the button while still holding restores its normal look, and coming back darkens it
  // again without a new press.
  touchMove(screenPoint({0, 500}));
  step();
  looks(1.0f, {0.5f, 1.0f, 0.25f, 0.8f});
  touchMove(screenPoint({0, 0}));
  step();
  looks(0.95f, {0.4f, 0.8f, 0.2f, 0.8f});
  touchUp(screenPoint({0, 0}));
  step(2);
  looks(1.0f, {0.5f, 1.0f, 0.25f, 0.8f});
  // The pointer left and came back before the release, and that still counts as one click.
  EXPECT_EQ(clicks, 1);

  touchDown(screenPoint({0, 0}));
  step();
  // Deactivating the button in the middle of a press must restore scale and colour at once, as no
  // step runs before the check. Otherwise the button would come back still shrunken and dark.
  button->gameObject().setActive(false);
  looks(1.0f, {0.5f, 1.0f, 0.25f, 0.8f});
}

TEST_F(EventSystemTest, NoClickWhenNotInteractableOrCovered) {
  // The button's own flag and its group's flag are switched off one at a time, so each is shown to
  // stop the click by itself.
  button->interactable = false;
  tap({0, 0});
  button->interactable = true;
  auto* group = button->gameObject().addComponent<engine::CanvasGroup>();
  group->interactable = false;
  tap({0, 0});
  EXPECT_EQ(clicks, 0);
  group->interactable = true;

  // The cover is added after the button and lies over its centre. It handles no clicks itself, yet
  // it takes the press from what is beneath.
  auto* cover = addWidget<engine::Image>("Cover", {0, 0}, {50, 50});
  tap({0, 0});
  EXPECT_EQ(clicks, 0);
  // With blocksRaycasts off, the cover is still there but the pointer passes through it to the
  // button.
  cover->gameObject().addComponent<engine::CanvasGroup>()->blocksRaycasts = false;
  tap({0, 0});
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ReleaseGoesToThePressedObjectAndHoverFollowsThePointer) {
  auto* recorder = button->gameObject().addComponent<Recorder>();
  touchDown(screenPoint({0, 0}));
  step();
  EXPECT_EQ(button->state(), engine::SelectionState::Pressed);
  EXPECT_EQ(events->pressedObject(), &button->gameObject());
  touchMove(screenPoint({0, 500}));
  step();
  // The state describes how the button looks and returns to Normal when the pointer leaves, while
  // isPressed stays true until the finger lifts.
  EXPECT_EQ(button->state(), engine::SelectionState::Normal);
  EXPECT_TRUE(button->isPressed());
  touchUp(screenPoint({0, 500}));
  step(2);
  // The up event arrives after the exit although the finger is 500 units away, because a release
  // is delivered to the object that took the press.
  EXPECT_EQ(recorder->log, "enter down exit up ");
  EXPECT_FALSE(button->isPressed());
  EXPECT_FALSE(events->pointerPressed());
}

TEST_F(EventSystemTest, EveryFingerPressesOnItsOwn) {
  touchDown(screenPoint({0, 500}), 3);  // the first finger rests off the button
  step();
  touchDown(screenPoint({0, 0}), 4);
  step();
  EXPECT_TRUE(button->isPressed()) << "a second finger presses";
  // The first finger moves while the second holds the button. If the two shared one position, this
  // move would carry the press off the button.
  touchMove(screenPoint({0, 480}), 3);
  step();
  EXPECT_TRUE(button->isPressed()) << "the other finger's moves are its own";
  touchUp(screenPoint({0, 0}), 4);
  step(2);
  EXPECT_EQ(clicks, 1);
  touchUp(screenPoint({0, 480}), 3);
  step(2);
  EXPECT_EQ(clicks, 1) << "the first finger pressed nothing";

  touchDown(screenPoint({0, 0}), 5);
  step();
  // The cancel comes while the finger is on the button, where an ordinary release would have
  // clicked.
  scene->input().touchCancel(5);
  step(2);
  EXPECT_EQ(clicks, 1) << "a cancelled press never clicks";
  EXPECT_FALSE(button->isPressed());
}

// A screen authored in content: its controls reach bound operations.
class Screen : public engine::Component {
 public:
  void Play() { ++plays; }
  void SetMusic(bool on) { music = on; }
  int plays = 0;
  bool music = false;
};
// This is built during static initialization, before any test runs, so the type name and both
// operation names are known by the time the content below refers to them.
const engine::Reflect<Screen, engine::Component> reflectScreen{
    "TestUIScreen", [](auto& r) { r.operation("Play", &Screen::Play).operation("SetMusic", &Screen::SetMusic); }};

// The fixture's own button sits at the centre of the same screen, so the controls here are placed
// clear of it. Touches are given in screen pixels, with y growing upwards.
TEST_F(EventSystemTest, ContentBindsControlsToOperations) {
  testing_support::TempDir dir;
  dir.write("menu.json", R"({"scene": [{"name": "Menu", "id": "menu", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Canvas", "sortOrder": 5}, {"type": "TestUIScreen", "id": "screen"}],
    "children": [
      {"name": "Play", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
         "anchoredPosition": [0, 100], "sizeDelta": [400, 120]},
        {"type": "Image", "color": [0.2, 0.6, 1, 1]},
        {"type": "Button", "onClick": [{"target": "#screen", "call": "Play"}]}],
       "children": [{"name": "Caption", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "RichText", "text": "<b>PLAY</b>", "fontSize": 60, "alignment": "MiddleCenter"}]}]},
      {"name": "Gauge", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, 300], "sizeDelta": [600, 40]},
        {"type": "Image", "fillMethod": "Horizontal", "fillAmount": 0.25, "raycastTarget": false}]},
      {"name": "Music", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [120, 120]},
        {"type": "Image"},
        {"type": "Toggle", "graphic": "#check", "onValueChanged": [{"target": "#screen", "call": "SetMusic"}]}],
       "children": [{"name": "Check", "id": "check", "components": [
        {"type": "RectTransform"}, {"type": "Image", "raycastTarget": false}]}]}]}]})");
  engine::ContentLibrary library(dir.path());
  const auto roots = library.loadScene("menu.json", *scene);
  // The lines below index the first root, so a failed load has to stop the test here.
  ASSERT_EQ(roots.size(), 1u);
  auto* screen = roots[0]->getComponent<Screen>();
  auto* check = roots[0]->transform().find("Music/Check")->gameObject().getComponent<engine::Image>();
  step();
  // The toggle starts off, so after one step it has disabled the graphic that its content names by
  // id.
  EXPECT_FALSE(check->enabled());

  // The button stands 100 above the bottom edge and is 120 high, covering y 100 to 220, so 160 is
  // its middle.
  touchDown({540, 160});  // the play button, over its caption
  step();
  touchUp({540, 160});
  step(2);
  EXPECT_EQ(screen->plays, 1);
  // The toggle's centre is 300 below the middle of a 1920 high screen: 960 - 300 = 660.
  touchDown({540, 660});
  step();
  touchUp({540, 660});
  step(2);
  // One touch must do both jobs: pass the new value to the bound operation and show the check
  // graphic.
  EXPECT_TRUE(screen->music);
  EXPECT_TRUE(check->enabled());
  // The gauge's centre is at 960 + 300 = 1260, and its image has raycastTarget off.
  touchDown({540, 1260});  // the gauge is not a target
  step();
  touchUp({540, 1260});
  step(2);
  EXPECT_EQ(screen->plays, 1);
  // The first run being bold shows that the caption's markup was parsed and not kept as literal
  // text.
  EXPECT_EQ(roots[0]
                ->transform()
                .find("Play/Caption")
                ->gameObject()
                .getComponent<engine::RichText>()
                ->runs()
                .at(0)
                .style.bold,
            true);
}

}  // namespace
