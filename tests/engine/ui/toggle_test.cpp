// Toggles flipped by clicks, their on-graphic, and groups of toggles.
#include "engine/ui/toggle.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle_group.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using ui_test::UITest;

// Drives toggles with taps and direct calls, and compares the order of their change events with
// one string. Toggles are 100 units wide, so tests place them 200 apart and a tap at the canvas
// centre reaches just the one at x 0.
class ToggleTest : public UITest {
 protected:
  engine::Toggle* addToggle(const std::string& name, float x, engine::ToggleGroup* group = nullptr) {
    auto* toggle = addWidget<engine::Toggle>(name, {x, 0}, {100, 100});
    toggle->gameObject().addComponent<engine::Image>();
    toggle->graphic = addWidget<engine::Image>(name + "Check", {0, 0}, {50, 50}, &toggle->transform());
    // Joins the group before subscribing, so a change made by joining would not be recorded.
    toggle->setGroup(group);
    toggle->onValueChanged.subscribe([this, name](bool on) { changes += name + (on ? "+ " : "- "); });
    return toggle;
  }
  std::string changes;
};

TEST_F(ToggleTest, AClickFlipsTheStateAndItsGraphic) {
  engine::Toggle* toggle = addToggle("A", 0);
  tap({0, 0});
  EXPECT_TRUE(toggle->isOn);
  EXPECT_TRUE(toggle->graphic->enabled());
  tap({0, 0});
  EXPECT_FALSE(toggle->isOn);
  EXPECT_FALSE(toggle->graphic->enabled());
  // Turns the toggle back on without an entry in changes, so the setter below finds the value
  // already set.
  toggle->setIsOnWithoutNotify(true);
  toggle->setIsOn(true);  // no change, no event
  toggle->interactable = false;
  tap({0, 0});
  EXPECT_TRUE(toggle->isOn);
  EXPECT_EQ(changes, "A+ A- ");
}

TEST_F(ToggleTest, AGroupKeepsOneToggleOn) {
  auto* group = create("Group")->addComponent<engine::ToggleGroup>();
  engine::Toggle* a = addToggle("A", -200, group);
  engine::Toggle* b = addToggle("B", 0, group);
  engine::Toggle* c = addToggle("C", 200, group);
  a->setIsOn(true);
  tap({0, 0});
  EXPECT_EQ(changes, "A+ A- B+ ");  // the others hear first
  tap({0, 0});                      // the only toggle on cannot be switched off
  EXPECT_TRUE(b->isOn);
  group->allowSwitchOff = true;
  tap({0, 0});
  EXPECT_FALSE(b->isOn);
  // An inactive toggle no longer counts for its group, so C and A can both be on, and only A and B
  // remain listed.
  c->gameObject().setActive(false);  // left the group
  c->setIsOn(true);
  a->setIsOn(true);
  EXPECT_TRUE(c->isOn);
  EXPECT_EQ(group->toggles().size(), 2u);
}

}  // namespace
