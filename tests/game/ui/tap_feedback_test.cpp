// What a tap gives back: a press sound through the UI group (silenced with the sound
// switch), a refused purchase that looks switched off, shakes and sounds, a vibration when
// the game is lost.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/saved_data/app_settings.h"
#include "game/ui/ui_upgrade_button.h"
#include "tests/game/ui/ui_screens_fixture.h"
#include "toolkit/vibration/vibration_manager.h"

namespace {

// Adds a way to look up what is sounding by clip name, so a test can tell a press from a refusal
// and count how many sources play it.
class TapFeedbackTest : public UIScreensTest {
 protected:
  // The sources playing a clip of that name.
  std::vector<engine::AudioSource*> playing(const std::string& clip) const {
    std::vector<engine::AudioSource*> sources, out;
    scene->findObjectsOfType(sources);
    // Sources without a clip are passed over before the name is read. Each playing source is
    // listed separately, so a size of 1 also rules out the same sound being started twice.
    for (engine::AudioSource* s : sources)
      if (s->clip && s->clip->name() == clip && s->isPlaying()) out.push_back(s);
    return out;
  }
};

TEST_F(TapFeedbackTest, ButtonsAndSwitchesSoundThroughTheUIGroupUnderTheSoundSwitch) {
  load();
  step(2);
  tap("Screens/MainMenu/SettingsButton");
  auto pressed = playing("press");
  ASSERT_EQ(pressed.size(), 1u) << "the settings button sounds";
  // The group is kept from the first press, so its gain can be read again after the switch without
  // finding another playing source.
  const engine::AudioMixerGroup* group = pressed.front()->outputGroup.get();
  ASSERT_NE(group, nullptr);
  const float on = group->gain();
  stepFor(0.5);

  tap("Screens/MainMenu/Settings/Panel/Sound/Switch");  // the row's hit surface: off
  EXPECT_FALSE(AppSettings::Instance()->AudioEnabled());
  // Makes sure that the group was audible to begin with. The next check is relative: a gain of 0.5
  // has to fall below 0.0005.
  EXPECT_GT(on, 0.1f);
  EXPECT_LT(group->gain(), on * 1e-3f) << "the sound switch silences the press sound";
}

TEST_F(TapFeedbackTest, TheSettingsDimTheWholeHudLikeTheScreensUnderThem) {
  load();
  step(2);
  auto* hud = ui("Screens/HUD").getComponent<engine::CanvasGroup>();
  // A lambda, so that each use reads the alpha afresh, before and after the settings open.
  const auto iconAlpha = [&] { return engine::inheritedAlpha(ui("Screens/HUD/Coins/Icon")); };
  EXPECT_FLOAT_EQ(iconAlpha(), 1.0f);
  mainMenu->OpenSettings();
  stepFor(0.5);
  EXPECT_LT(iconAlpha(), 0.5f) << "the coin dims with its pill";
  tap("Screens/MainMenu/Settings/Panel/Close");
  EXPECT_FLOAT_EQ(hud->alpha, 1.0f);
}

TEST_F(TapFeedbackTest, AnUnaffordableUpgradeLooksOffAndATapOnItIsRefused) {
  load();
  step(2);
  stepFor(0.5);
  engine::GameObject& card = ui("Screens/MainMenu/Upgrade_fireRate");
  auto* upgrade = card.getComponent<UIUpgradeButton>();
  ASSERT_FALSE(upgrade->button->interactable) << "a fresh install cannot pay";
  EXPECT_FLOAT_EQ(card.getComponent<engine::CanvasGroup>()->alpha, upgrade->disabledAlpha);
  const float rest = card.getComponent<engine::RectTransform>()->anchoredPosition.x;
  // Remembered so that the end of the test can show that the refused tap spent nothing.
  const auto coins = app->GetCurrencies();

  tap(card);
  EXPECT_EQ(playing("refuse").size(), 1u);
  EXPECT_TRUE(playing("press").empty()) << "a refusal is not a press";
  EXPECT_TRUE(upgrade->Shaking());
  float furthest = 0;
  // The largest offset over 30 steps is kept, because a single sample could catch the card just as
  // it crosses its rest position. The shake must also be over within those steps, as the checks
  // below expect the card back in place.
  for (int i = 0; i < 30; ++i, step())
    furthest = std::max(furthest, std::abs(card.getComponent<engine::RectTransform>()->anchoredPosition.x - rest));
  EXPECT_GT(furthest, 5.0f) << "the card shakes";
  EXPECT_FALSE(upgrade->Shaking());
  EXPECT_FLOAT_EQ(card.getComponent<engine::RectTransform>()->anchoredPosition.x, rest) << "and comes back";
  EXPECT_EQ(app->GetCurrencies(), coins);
}

TEST_F(TapFeedbackTest, LosingVibratesThroughTheVibrationSwitch) {
  using VORN::OndraToolkit::Vibration::VibrationManager;
  // Being static, the value outlives each test, so it is reset here and again at the end for
  // whichever test runs next.
  VibrationManager::lastVibrationFrameTime = -1;  // static: what earlier tests left
  load();
  step(2);
  AppSettings::Instance()->VibrationsEnabled(false);
  root->OnGameOver();
  EXPECT_EQ(logs.count(engine::LogLevel::Info, "Vibrate BIG"), 0);
  // Leaving the lost game makes the second OnGameOver() a new loss, this time with vibration
  // switched on.
  root->OnGameExited();
  AppSettings::Instance()->VibrationsEnabled(true);
  stepFor(1);
  root->OnGameOver();
  // The log is not cleared in between, so a count of 1 means that the first loss added nothing and
  // the second exactly one.
  EXPECT_EQ(logs.count(engine::LogLevel::Info, "Vibrate BIG"), 1);
  VibrationManager::lastVibrationFrameTime = -1;
}

}  // namespace
