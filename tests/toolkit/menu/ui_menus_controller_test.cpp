// The menu framework: the controller's start-up, the popup stack, the back key walking the
// open menus from the top, the "Show"/"Hide" triggers, and a menu authored in content whose
// hide animation ends by deactivating it.
#include "toolkit/ui/menu/ui_menus_controller.h"

#include <gmock/gmock.h>

#include "engine/core/content.h"
#include "engine/core/instantiate.h"
#include "engine/anim/animator.h"
#include "tests/harness/harness.h"

namespace {

using engine::AnimatorParameterType;
using testing::ElementsAre;
using VORN::OndraToolkit::UI::UIMenuBase;
using VORN::OndraToolkit::UI::UIMenusController;

// Makes the protected trigger helpers visible to the tests.
class ProbeMenu : public UIMenuBase {
 public:
  using UIMenuBase::GetAnimParameter;
  using UIMenuBase::OnInteraction;
};

// The fixture builds an inactive UI root with three child menus and a controller. Each test then
// calls start() with its default menu, and further shows and hides are recorded in events in the
// order they happen.
class UIMenusControllerTest : public testing_support::SceneTest {
 protected:
  UIMenusControllerTest() {
    root = create("UI");
    root->setActive(false);  // the controller starts once the menus are in place
    // The order fixes the indices used throughout: 0 is Main, 1 is Settings and 2 is Popup.
    for (const char* name : {"Main", "Settings", "Popup"}) {
      engine::GameObject* object = create(name, &root->transform());
      menus.push_back(object->addComponent<ProbeMenu>());
      menus.back()->onShow.subscribe([this](const std::string& n) { events.push_back("show " + n); });
      menus.back()->onHide.subscribe([this](const std::string& n) { events.push_back("hide " + n); });
    }
    controller = root->addComponent<UIMenusController>();
  }

  void start(UIMenuBase* defaultMenu) {
    controller->defaultMenu = defaultMenu;
    root->setActive(true);
    // Start-up shows and hides menus and so raises events of its own. They are dropped, leaving a
    // test with only what it caused itself.
    events.clear();
  }

  // Bottom of the stack first, so the menu shown last is the last element.
  std::vector<UIMenuBase*> stack() const {
    std::vector<UIMenuBase*> out;
    for (const auto& entry : controller->popupStack) out.push_back(entry.get());
    return out;
  }

  void back() {
    pressKey(engine::Key::Escape);
    step(2);
  }

  // The animator sits on the menu's own object, so it is inactive whenever the menu is hidden.
  // Tests that read a parameter through it depend on that.
  engine::Animator* addAnimator(UIMenuBase* menu) {
    auto* animator = menu->gameObject().addComponent<engine::Animator>();
    animator->parameters = {{"Show", AnimatorParameterType::Trigger}, {"Hide", AnimatorParameterType::Trigger}};
    menu->animator = animator;
    return animator;
  }

  engine::GameObject* root;
  std::vector<ProbeMenu*> menus;
  UIMenusController* controller;
  std::vector<std::string> events;
};

TEST_F(UIMenusControllerTest, CreationShowsTheDefaultMenuAndHidesTheOthers) {
  menus[1]->gameObject().setActive(false);  // inactive menus are collected too
  start(menus[0]);
  ASSERT_EQ(controller->AllSubMenus().size(), 3u);
  // The menus are collected in the order of the children, and each gets a reference back to its
  // controller.
  for (std::size_t i = 0; i < menus.size(); ++i) {
    EXPECT_EQ(controller->AllSubMenus()[i].get(), menus[i]);
    EXPECT_EQ(menus[i]->menuController.get(), controller);
  }
  EXPECT_TRUE(menus[0]->gameObject().activeSelf());
  EXPECT_FALSE(menus[1]->gameObject().activeSelf());
  EXPECT_FALSE(menus[2]->gameObject().activeSelf());
  // The default menu is opened through the stack like any other, so it is its bottom entry.
  EXPECT_THAT(stack(), ElementsAre(menus[0]));
}

TEST_F(UIMenusControllerTest, WithoutDefaultEveryMenuIsHidden) {
  std::vector<std::string> seen;
  // A separate list is needed because start() clears events after the start-up hides that this
  // test wants to see.
  for (auto* menu : menus) menu->onHide.subscribe([&](const std::string& n) { seen.push_back(n); });
  start(nullptr);
  EXPECT_THAT(seen, ElementsAre("Main", "Settings", "Popup"));
  for (auto* menu : menus) EXPECT_FALSE(menu->gameObject().activeSelf());
  EXPECT_TRUE(stack().empty());
}

TEST_F(UIMenusControllerTest, ShowingTwicePushesTwiceAndOneHideRemovesBoth) {
  start(menus[0]);
  menus[1]->Show();
  menus[1]->Show();
  // Show does not look for an existing entry, so a menu that is already open is pushed again. Hide
  // removes all of its entries, which keeps a closed menu from staying on the stack.
  EXPECT_THAT(stack(), ElementsAre(menus[0], menus[1], menus[1]));
  menus[1]->Hide();
  EXPECT_THAT(stack(), ElementsAre(menus[0]));
  EXPECT_THAT(events, ElementsAre("show Settings", "show Settings", "hide Settings"));
  // Three events are added to the three already there, one per menu in collection order, although
  // Settings and Popup are closed at this point.
  controller->HideAll();  // hidden menus are hidden again, each raising its event
  EXPECT_THAT(events, ElementsAre("show Settings", "show Settings", "hide Settings", "hide Main", "hide Settings",
                                  "hide Popup"));
}

TEST_F(UIMenusControllerTest, BackKeyClosesTheTopMostMenuThatHidesOnBack) {
  struct Case {
    const char* name;
    std::vector<int> opened;  // indices, in show order, after the default menu
    std::vector<bool> hideOnBack;
    std::vector<int> openAfter;
  };
  // The vectors are indexed by menu, and opened is in show order. In "the upper one stays", menu 2
  // is on top but does not hide on back, so the walk goes down to menu 1 and closes it, leaving
  // {2}. In "only the top one closes", both would hide, but the walk stops after menu 2, leaving
  // {1}.
  const Case cases[] = {
      {"empty stack", {}, {true, true, true}, {}},
      {"none hides on back", {1, 2}, {false, false, false}, {1, 2}},
      {"the upper one stays", {1, 2}, {false, true, false}, {2}},
      {"only the top one closes", {1, 2}, {false, true, true}, {1}},
  };
  start(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One controller serves all cases, so whatever the previous case left open is closed before
    // the new flags are set.
    controller->HideAll();
    for (std::size_t i = 0; i < menus.size(); ++i) menus[i]->hideOnBack = c.hideOnBack[i];
    for (int i : c.opened) menus[i]->Show();
    back();
    std::vector<UIMenuBase*> expected;
    for (int i : c.openAfter) expected.push_back(menus[i]);
    EXPECT_EQ(stack(), expected);
    // The stack and the objects must agree: a menu is active exactly when it is expected to be
    // open still.
    for (std::size_t i = 0; i < menus.size(); ++i)
      EXPECT_EQ(menus[i]->gameObject().activeSelf(),
                std::find(c.openAfter.begin(), c.openAfter.end(), static_cast<int>(i)) != c.openAfter.end());
  }
}

TEST_F(UIMenusControllerTest, TriggersAreResetBeforeTheOtherIsSet) {
  start(nullptr);
  engine::Animator* animator = addAnimator(menus[1]);
  menus[1]->Show();
  EXPECT_TRUE(animator->getBool("Show"));
  // Both triggers would otherwise be pending in the same frame, and the animator could play the
  // show animation for a menu that is closing.
  menus[1]->Hide();  // before any frame used the "Show" trigger
  EXPECT_FALSE(animator->getBool("Show"));
  EXPECT_TRUE(animator->getBool("Hide"));
  EXPECT_TRUE(menus[1]->gameObject().activeSelf());  // the hide animation has to play
  menus[1]->Show();
  EXPECT_FALSE(animator->getBool("Hide"));
  EXPECT_TRUE(animator->getBool("Show"));
}

TEST_F(UIMenusControllerTest, HideWithoutUsableHideParameterDeactivatesAtOnce) {
  struct Case {
    const char* name;
    bool animator;
    std::vector<std::string> parameters;
    bool animatorObjectActive;
  };
  // A parameter counts only if its name is exactly "Hide": other case or a trailing blank does not
  // match. The last case has the right names, but its animator cannot play because its object is
  // inactive.
  const Case cases[] = {
      {"no animator", false, {}, true},
      {"no Hide parameter", true, {"Show"}, true},
      {"names match exactly", true, {"hide", "Hide "}, true},
      {"animator object inactive", true, {"Show", "Hide"}, false},
  };
  start(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeMenu* menu = create("Menu", &root->transform())->addComponent<ProbeMenu>();
    // This menu is created after the controller has collected its menus, so the link is set by
    // hand.
    menu->menuController = controller;
    if (c.animator) {
      // The animator gets a child object of its own, so it can be inactive while the menu itself
      // is active.
      engine::GameObject* holder = create("Anim", &menu->transform());
      auto* animator = holder->addComponent<engine::Animator>();
      for (const std::string& p : c.parameters) animator->parameters.push_back({p, AnimatorParameterType::Trigger});
      menu->animator = animator;
      holder->setActive(c.animatorObjectActive);
    }
    menu->Show();
    EXPECT_TRUE(menu->gameObject().activeSelf());
    EXPECT_FALSE(menu->GetAnimParameter("Hide").has_value());
    // With no usable parameter no animation would run and end by deactivating the menu, so Hide
    // has to do it directly.
    menu->Hide();
    EXPECT_FALSE(menu->gameObject().activeSelf());
  }
}

TEST_F(UIMenusControllerTest, ShowActivatesItsExtraObjectAndInteractionsNameTheMenu) {
  start(nullptr);
  engine::GameObject* extra = create("Extra");
  extra->setActive(false);
  menus[2]->toEnableOnShow = extra;
  menus[2]->Show();
  EXPECT_TRUE(extra->activeSelf());
  menus[2]->Hide();
  EXPECT_TRUE(extra->activeSelf());  // never deactivated by the menu
  std::vector<std::string> seen;
  menus[2]->onInteraction.subscribe([&](const std::string& menu, const std::string& id) { seen = {menu, id}; });
  menus[2]->OnInteraction("close");
  EXPECT_THAT(seen, ElementsAre("Popup", "close"));
  // Without an animator there is no parameter to return.
  EXPECT_EQ(menus[2]->GetAnimParameter("Show"), std::nullopt);
  addAnimator(menus[2]);
  // The animator has the parameter now, but the menu was hidden above. After the next Show the
  // same call returns the hash of the name.
  EXPECT_EQ(menus[2]->GetAnimParameter("Hide"), std::nullopt);  // its object is hidden
  menus[2]->Show();
  EXPECT_EQ(menus[2]->GetAnimParameter("Hide"), engine::Animator::stringToHash("Hide"));
}

TEST_F(UIMenusControllerTest, ContentMenuHidesThroughItsAnimationAndTheBackKey) {
  testing_support::TempDir dir;
  // Hiding Settings takes two steps: the "Hide" trigger starts a clip of 0.2 seconds, and the end
  // of the clip calls DisableNow. The listener on its show event hides the main menu. There is no
  // clip for "Show", so showing only activates the object.
  dir.write("templates/ui.json", R"({"template": {"name": "UI", "components": [
      {"type": "UIMenusController", "defaultMenu": "#main"}], "children": [
    {"name": "MainMenu", "id": "main", "components": [{"type": "UIMenuBase"}]},
    {"name": "Settings", "id": "settings", "active": false, "components": [
      {"type": "Animator", "updateMode": "UnscaledTime",
       "parameters": [{"name": "Show"}, {"name": "Hide"}],
       "clips": [{"name": "Hide", "parameter": "Hide", "tracks": [
           {"property": "Scale", "from": [1, 1, 1, 0], "to": [0, 0, 0, 0], "duration": 0.2}],
         "onEnd": [{"target": "#settings", "call": "DisableNow"}]}]},
      {"type": "UIMenuBase", "animator": "#settings", "hideOnBack": true,
       "onShow": [{"target": "#main", "call": "Hide"}]}]}]}})");
  engine::ContentLibrary library(dir.path());
  engine::GameObject* ui = engine::instantiate(*library.loadAs<engine::GameObject>("templates/ui.json"), nullptr);
  auto* uiController = ui->getComponent<UIMenusController>();
  // Settings is authored inactive and must still be collected. The count is asserted because both
  // elements are read next.
  ASSERT_EQ(uiController->AllSubMenus().size(), 2u);
  UIMenuBase* mainMenu = uiController->AllSubMenus()[0].get();
  UIMenuBase* settings = uiController->AllSubMenus()[1].get();
  EXPECT_TRUE(mainMenu->gameObject().activeSelf());
  EXPECT_FALSE(settings->gameObject().activeSelf());

  settings->Show();  // its authored listener hides the main menu
  EXPECT_FALSE(mainMenu->gameObject().activeSelf());
  step();
  // The time scale is zero from here on, so the clip can finish only because its animator has
  // "UnscaledTime".
  setTimeScale(0);  // menu animations run on real time
  back();
  // The main menu left the stack when Settings was shown, and Settings leaves it as soon as it is
  // told to hide, before its object is deactivated.
  EXPECT_TRUE(uiController->popupStack.empty());
  EXPECT_TRUE(settings->gameObject().activeSelf());  // the hide animation plays
  // A quarter of a second exceeds the 0.2 seconds of the clip, so its end is reached and
  // DisableNow runs.
  stepReal(0, 0.25);
  EXPECT_FALSE(settings->gameObject().activeSelf());
}

}  // namespace
