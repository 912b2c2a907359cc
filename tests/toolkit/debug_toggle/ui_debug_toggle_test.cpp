// The debug panel's guard, driven by taps on a real canvas: the quick-taps rule on real
// time, the password panel and its password, the hold button, and the editor's unlock.
#include "toolkit/ui/debug/ui_debug_toggle.h"

#include "engine/system/application.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using VORN::OndraToolkit::UI::UIDebugToggle;

class UIDebugToggleTest : public ui_test::UITest {
 protected:
  ~UIDebugToggleTest() override { configure(false); }

  void configure(bool dev) {
    engine::ApplicationConfig config;
    config.dataDir = data.path();
    config.dev = dev;
    engine::Application::configure(config);
  }

  // Builds the panel as a screen would hold it; `dev` stands for running with --dev.
  void build(bool dev, const std::string& password = "open sesame", bool lockInEditor = false) {
    configure(dev);
    if (root) scene->destroyImmediate(root);  // the previous case's panel
    root = &addRect("Debug", {0, 0}, {1080, 1920})->gameObject();
    root->setActive(false);  // the guard starts once its references are set
    auto* toggleButton = addWidget<engine::Button>("Toggle", {0, 800}, {150, 150}, &root->transform());
    toggleButton->gameObject().addComponent<engine::Image>();
    auto* toggleGroup = toggleButton->gameObject().addComponent<engine::CanvasGroup>();
    engine::GameObject* nonLocked = &addRect("Frame", {0, 0}, {10, 10}, &root->transform())->gameObject();
    engine::GameObject* content = &addRect("Content", {0, 0}, {10, 10}, &root->transform())->gameObject();
    engine::GameObject* passwordPanel = &addRect("Password", {0, 0}, {1080, 600}, &root->transform())->gameObject();
    field = addWidget<engine::InputField>("Field", {0, 100}, {600, 100}, &passwordPanel->transform());
    field->gameObject().addComponent<engine::Image>();
    submit = addWidget<engine::Button>("Submit", {0, -100}, {300, 100}, &passwordPanel->transform());
    submit->gameObject().addComponent<engine::Image>();
    hold = root->addComponent<VORN::OndraToolkit::UI::UIHoldButton>();

    guard = root->addComponent<UIDebugToggle>();
    guard->debugToggle = toggleGroup;
    guard->nonLockedPanel = nonLocked;
    guard->lockedPanel = content;
    guard->passwordPanel = passwordPanel;
    guard->passInput = field;
    guard->passSumbitButton = submit;
    guard->holdUnlockButton = hold;
    guard->password = password;
    guard->lockInEditor = lockInEditor;
    root->setActive(true);
    stepFor(1.0);  // well past the first counted tap's window
  }

  void tapToggle() { tap({0, 800}); }  // three frames: 0.05 s

  // "closed", "password" or "content", and whether the toggle can be seen.
  std::string shown() const {
    const bool frame = guard->nonLockedPanel->activeSelf();
    const bool password = guard->passwordPanel->activeSelf();
    const bool content = guard->lockedPanel->activeSelf();
    if (!frame && !password && !content) return "closed";
    if (frame && password && !content) return "password";
    if (frame && content && !password) return "content";
    return "inconsistent";
  }
  float toggleAlpha() const { return guard->debugToggle->alpha; }

  void typePassword(const std::string& text) {
    tap({0, 100});
    type(text);
    step();
  }

  testing_support::TempDir data;
  engine::GameObject* root = nullptr;
  UIDebugToggle* guard = nullptr;
  engine::InputField* field = nullptr;
  engine::Button* submit = nullptr;
  VORN::OndraToolkit::UI::UIHoldButton* hold = nullptr;
};

TEST_F(UIDebugToggleTest, QuickTapsOpenThePasswordPanel) {
  struct Case {
    const char* name;
    std::vector<double> pausesBefore;  // real seconds of waiting before each tap
    std::string shown;
  };
  const Case cases[] = {
      {"three quick taps, a pause, one tap", {0, 0, 0, 0.5}, "closed"},
      {"four quick taps", {0, 0, 0, 0}, "password"},
      {"four taps 0.2 s apart", {0, 0.15, 0.15, 0.15}, "password"},
      {"four taps 0.3 s apart", {0, 0.25, 0.25, 0.25}, "closed"},
      {"a pause, then four quick taps", {0, 0.5, 0, 0, 0}, "password"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build(false);
    EXPECT_EQ(shown(), "closed");
    EXPECT_EQ(toggleAlpha(), 0.0f);  // locked: tappable but invisible
    setTimeScale(0);                 // taps are timed on real time
    for (double pause : c.pausesBefore) {
      if (pause > 0) stepFor(pause);
      tapToggle();
    }
    EXPECT_EQ(shown(), c.shown);
    setTimeScale(1);
  }
}

TEST_F(UIDebugToggleTest, OnlyTheConfiguredPasswordUnlocksTheContent) {
  build(false);
  for (int i = 0; i < 4; ++i) tapToggle();
  ASSERT_EQ(shown(), "password");
  EXPECT_EQ(toggleAlpha(), 1.0f);
  typePassword("open sesam");
  tap({0, -100});  // submit
  EXPECT_EQ(shown(), "password");
  EXPECT_TRUE(guard->passwordLocked);

  typePassword("e");
  pressKey(engine::Key::Return);  // the end of the edit submits too
  step();
  EXPECT_EQ(shown(), "content");
  EXPECT_FALSE(guard->passwordLocked);

  tapToggle();  // closes
  EXPECT_EQ(shown(), "closed");
  EXPECT_EQ(toggleAlpha(), 1.0f);  // unlocked: the toggle shows
  tapToggle();                     // and one tap opens
  EXPECT_EQ(shown(), "content");
}

TEST_F(UIDebugToggleTest, WithoutAConfiguredPasswordNothingUnlocks) {
  build(false, "");
  hold->onHold.invoke();  // a long press opens it as the taps do
  ASSERT_EQ(shown(), "password");
  tap({0, -100});  // an empty field against the empty setting
  EXPECT_EQ(shown(), "password");
  EXPECT_TRUE(guard->passwordLocked);
}

TEST_F(UIDebugToggleTest, OnlyTheEditorOpensWithoutPassword) {
  struct Case {
    const char* name;
    bool dev, lockInEditor;
    std::string afterOneTap;
  };
  const Case cases[] = {
      {"device", false, false, "closed"},
      {"editor", true, false, "content"},
      {"editor, locked", true, true, "closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build(c.dev, "open sesame", c.lockInEditor);
    EXPECT_EQ(toggleAlpha(), c.afterOneTap == "content" ? 1.0f : 0.0f);
    tapToggle();
    EXPECT_EQ(shown(), c.afterOneTap);
    guard->forceUnlockHideToggle = true;
    guard->SetEnabled(false);
    EXPECT_EQ(toggleAlpha(), 0.0f);
  }
}

}  // namespace
