// The language button of the settings: every visible text follows at once, and the choice
// outlives a restart; until the player picks, the system language holds.
#include "engine/system/application.h"
#include "game/ui/ui_language.h"
#include "tests/game/ui/ui_screens_fixture.h"
#include "toolkit/localization/localization_manager.h"

namespace {

using VORN::OndraToolkit::Localization::LocalizationManager;

// Puts the system language on German before a test body loads the game, and puts the earlier one
// back afterwards. Member initializers run before the constructor body, so systemLanguage_ holds
// the value from before the change.
class LanguageChoiceTest : public UIScreensTest {
 protected:
  LanguageChoiceTest() { engine::Application::setSystemLanguage(engine::SystemLanguage::German); }
  ~LanguageChoiceTest() override { engine::Application::setSystemLanguage(systemLanguage_); }

  std::string code() const { return LocalizationManager::Instance()->CurrentLocale()->languageCode; }
  // A new game over the same data folder.
  void relaunch() {
    // The old scene is destroyed first. Assigning the new one directly would construct it while
    // the old one is still alive, which no real restart does.
    scene.reset();
    scene = std::make_unique<engine::Scene>();
    load();
    step(2);
  }

 private:
  const engine::SystemLanguage systemLanguage_ = engine::Application::systemLanguage();
};

TEST_F(LanguageChoiceTest, TheChoiceChangesEveryVisibleTextAtOnceAndIsKept) {
  load();
  step(2);
  EXPECT_EQ(code(), "DE") << "the system language until the player picks";
  // With no key stored, the German above can only have come from the system language: loading
  // alone must not record a choice.
  EXPECT_FALSE(engine::Application::preferences().hasKey(UILanguage::kPreferenceKey));
  mainMenu->OpenSettings();
  stepFor(0.5);
  EXPECT_EQ(shown("Screens/MainMenu/Settings/Panel/Language/Choice/Label"), "Deutsch");

  tap("Screens/MainMenu/Settings/Panel/Language/Choice");
  const std::string picked = code();
  // The expected texts below come from the manager, so the test does not depend on which language
  // follows German. This check keeps them from being compared with an unchanged locale.
  ASSERT_NE(picked, "DE");
  const auto locales = LocalizationManager::Instance();
  EXPECT_EQ(shown("Screens/MainMenu/Settings/Panel/Language/Choice/Label"), locales->Localize("LANGUAGE_NAME"));
  EXPECT_EQ(shown("Screens/MainMenu/Settings/Panel/Title"), locales->Localize("SETTINGS"));
  EXPECT_EQ(shown("Screens/MainMenu/Play/Label"), locales->Localize("TAP_TO_PLAY"));
  EXPECT_EQ(shown("Screens/MainMenu/Upgrade_fireRate/Name"), locales->Localize("UPGRADE_FIRE_RATE"));
  EXPECT_EQ(shown("Screens/MainMenu/Level"), locales->LocalizeFormat("LEVEL_FORMAT", 1));
  EXPECT_EQ(engine::Application::preferences().getString(UILanguage::kPreferenceKey), picked);

  relaunch();
  EXPECT_EQ(code(), picked) << "the choice outlives a restart";
  EXPECT_EQ(shown("Screens/MainMenu/Play/Label"), LocalizationManager::Instance()->Localize("TAP_TO_PLAY"));
}

TEST_F(LanguageChoiceTest, EveryShippedLanguageComesRoundByItsOwnName) {
  load();
  step(2);
  mainMenu->OpenSettings();
  stepFor(0.5);
  std::string names;
  // The label is read before each tap, so the list begins with the language already set, and the
  // fourth tap has to wrap round to German.
  for (int i = 0; i < 4; ++i) {
    names += shown("Screens/MainMenu/Settings/Panel/Language/Choice/Label") + " ";
    tap("Screens/MainMenu/Settings/Panel/Language/Choice");
  }
  EXPECT_EQ(names, "Deutsch Español English Français ");
  EXPECT_EQ(code(), "DE") << "round to the start";
}

}  // namespace
