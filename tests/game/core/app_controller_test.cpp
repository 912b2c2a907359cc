// The application controller over the core loop: the saved level is warmed up at start, a
// win advances and saves it, the best score only grows, and reset clears everything.
#include "game/core/app_controller.h"

#include "engine/system/application.h"
#include "engine/audio/audio_mixer.h"
#include "engine/input/input.h"
#include "game/saved_data/app_settings.h"
#include "game/saved_data/saved_data_controller.h"
#include "tests/game/core/core_loop_fixture.h"
#include "toolkit/audio/audio_manager.h"
#include "toolkit/vibration/vibration_manager.h"

namespace {

// The fixture puts a save controller and the application controller on one object over the core
// loop. Tests drive frames with step and read the outcome from three places: the live controllers,
// the save file and the recorded events.
class AppControllerTest : public CoreLoopTest {
 protected:
  AppControllerTest() {
    config.dataDir = data.path();
    // Applied before the components are created, so that the save goes to the temporary folder and
    // not to the machine's own data.
    engine::Application::configure(config);
    engine::GameObject* go = create("App");
    // The object stays inactive until references and listeners are in place, so events raised on
    // activation are recorded too.
    go->setActive(false);
    saved = go->addComponent<SavedDataController>();
    app = go->addComponent<AppController>();
    app->coreGame = core;
    app->savedDataController = saved;
    // An event is identified by its address: its listener appends that address to appEvents, which
    // therefore holds the order across the five events, and count compares pointers.
    for (auto* e : {&app->onGameExited, &app->onLevelCleared, &app->onBestScoreChanged, &app->onCurrenciesChanged,
                    &app->onLevelChanged})
      e->subscribe([this, e] { appEvents.push_back(e); });
    go->setActive(true);
  }
  int count(engine::Event<>& e) const { return static_cast<int>(std::count(appEvents.begin(), appEvents.end(), &e)); }
  // A second controller starts without the data `saved` holds in memory, so its answer comes from
  // what was written to disk.
  std::int64_t savedLevelOnDisk() {
    SavedDataController fresh;
    return fresh.SavedData().inventory.GetCount(SavedDataTUType::LEVEL_IDX);
  }
  // The order matters: Quit runs the warm-up that uses up the forced level, and Go starts it. The
  // empty section then ends by itself. A failed ASSERT here leaves this helper but not the calling
  // test.
  void winLevel() {
    forceLevel({"empty"});
    app->Quit();
    core->Go();
    ASSERT_TRUE(stepUntil([&] { return inState(core->GS_WON); }));
  }

  ~AppControllerTest() override {
    config.dev = false;  // process-wide: leave it as found
    engine::Application::configure(config);
    // This switch is static, and the settings test turns it off. A failed ASSERT there returns
    // before ResetData could turn it on again.
    VORN::OndraToolkit::Vibration::VibrationManager::Enabled = true;
  }

  testing_support::TempDir data;
  engine::ApplicationConfig config;
  SavedDataController* saved = nullptr;
  AppController* app = nullptr;
  std::vector<engine::Event<>*> appEvents;
};

TEST_F(AppControllerTest, StartsOnTheSavedLevelInWarmup) {
  step();
  EXPECT_EQ(count(app->onGameExited), 1);
  EXPECT_TRUE(inState(core->GS_WARMUP));
  EXPECT_EQ(core->CurrentLevelIdx(), 0);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
}

TEST_F(AppControllerTest, AWinAdvancesTheSavedLevelAndSavesIt) {
  step();
  winLevel();
  // The win alone moves the saved level on; the core warms that level up when Quit is called
  // below.
  EXPECT_EQ(app->GetPlayerLevel(), 1);
  EXPECT_EQ(savedLevelOnDisk(), 1) << "progress survives a restart";
  EXPECT_EQ(count(app->onLevelCleared), 1);
  app->Quit();
  EXPECT_EQ(core->CurrentLevelIdx(), 1) << "the next warm-up plays the next level";
}

TEST_F(AppControllerTest, TheBestScoreOnlyGrowsOnAStrictlyHigherScore) {
  step();
  // Set by hand so that the win's score of 0 is a tie, whatever best score a new save starts with.
  saved->SavedData().inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, 0);
  winLevel();  // score 0 equals the best: no new best
  EXPECT_EQ(count(app->onBestScoreChanged), 0);
  score->IncScore(5, nullptr, ScoreController::ScoreType{});
  // Raising the event directly runs the application's listener without a real defeat. The score of
  // 5 beats the stored 0, which gives one change event.
  core->onGameOver.invoke();
  EXPECT_EQ(app->GetBestScore(), 5);
  EXPECT_EQ(count(app->onBestScoreChanged), 1);
  EXPECT_EQ(app->GetPlayerLevel(), 1) << "a game over keeps the level";
}

TEST_F(AppControllerTest, ResetClearsPreferencesAndProgress) {
  step();
  // This value lives in the preferences, apart from the save, so the reset has two stores to
  // clear.
  engine::Application::preferences().setString("VornPellixAdapter_Current_Cohort", "B");
  app->DebugRich();
  app->DebugRich();
  EXPECT_EQ(app->GetCurrencies(), 200000);
  // Brings the level to 1 in memory and on disk, so the zeros expected after the reset are real
  // changes.
  winLevel();
  app->ResetData();
  EXPECT_FALSE(engine::Application::preferences().hasKey("VornPellixAdapter_Current_Cohort"));
  EXPECT_EQ(app->GetPlayerLevel(), 0);
  EXPECT_EQ(app->GetCurrencies(), 0);
  EXPECT_EQ(savedLevelOnDisk(), 0);
  EXPECT_TRUE(inState(core->GS_WARMUP));
  EXPECT_EQ(core->CurrentLevelIdx(), 0);
}

TEST_F(AppControllerTest, ARestartRequestQuitsAndPlaysOnTheNextFrame) {
  step();
  // Drops the exit event raised at start, so the count of 1 below belongs to the restart.
  appEvents.clear();
  app->needRestart = true;
  step();
  EXPECT_EQ(count(app->onGameExited), 1);
  EXPECT_TRUE(inState(core->GS_STARTED));
  EXPECT_FALSE(app->needRestart);
}

TEST_F(AppControllerTest, NextLevelSavesAnnouncesAndWarmsUpTheNextLevel) {
  step();
  appEvents.clear();
  app->DebugNextLevel();
  EXPECT_EQ(app->GetPlayerLevel(), 1);
  EXPECT_EQ(savedLevelOnDisk(), 1);
  // Comparing the whole list checks the order as well: the level change is announced before the
  // exit.
  EXPECT_EQ(appEvents, (std::vector<engine::Event<>*>{&app->onLevelChanged, &app->onGameExited}));
  EXPECT_TRUE(inState(core->GS_WARMUP));
  EXPECT_EQ(core->CurrentLevelIdx(), 1);
}

TEST_F(AppControllerTest, EditorKeysActOnlyInsideTheEditor) {
  struct Case {
    engine::Key key;
    std::vector<engine::Event<>*> events;
    const GameStateType* state;
    std::int64_t level;
  };
  // Results expected inside the editor: R restarts play, Q goes back to warm-up, U moves to the
  // next level, and N ends the section without an application event. With dev off, the same keys
  // must leave play running at level 0.
  const Case cases[] = {
      {engine::Key::R, {&app->onGameExited}, &core->GS_STARTED, 0},
      {engine::Key::Q, {&app->onGameExited}, &core->GS_WARMUP, 0},
      {engine::Key::U, {&app->onLevelChanged, &app->onGameExited}, &core->GS_WARMUP, 1},
      {engine::Key::N, {}, &core->GS_SECTION_ENDING, 0},
  };
  step();
  for (const bool dev : {false, true}) {
    config.dev = dev;
    engine::Application::configure(config);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << engine::keyName(c.key) << (dev ? " with --dev" : " without --dev"));
      // The U case leaves the level at 1, so it is put back before the next key.
      saved->SavedData().inventory.SetCount(SavedDataTUType::LEVEL_IDX, 0);
      // The group's element keeps the section open, so play does not end by itself during the one
      // step below.
      forceLevel({"group"});
      app->Quit();
      core->Go();
      // Quit raises onGameExited itself, so the list is emptied after it and before the key.
      appEvents.clear();
      pressKey(c.key);
      step();
      EXPECT_EQ(appEvents, dev ? c.events : std::vector<engine::Event<>*>{});
      EXPECT_EQ(core->GameStateMachine.CurrentState(), dev ? c.state : &core->GS_STARTED);
      EXPECT_EQ(app->GetPlayerLevel(), dev ? c.level : 0);
    }
  }
}

TEST_F(AppControllerTest, ResetAppliesTheSwitchesItWritesBackOn) {
  engine::AudioMixerGroup sfx, music;
  // Group and audio manager are matched by this parameter name, so the strings here and below must
  // agree.
  sfx.volumeParameter = "SFXVolume";
  music.volumeParameter = "MusicVolume";
  engine::AudioMixer mixer;
  mixer.groups = {&sfx, &music};
  engine::GameObject* object = create("Settings");
  object->setActive(false);
  auto* audio = object->addComponent<VORN::OndraToolkit::AudioManager>();
  audio->mixer = &mixer;
  audio->sfxVolumeParamName = "SFXVolume";
  audio->musicVolumeParamName = "MusicVolume";
  auto* settings = object->addComponent<AppSettings>();
  settings->savedDataController = saved;
  settings->audioManager = audio;
  object->setActive(true);
  step();
  settings->AudioEnabled(false);
  settings->VibrationsEnabled(false);
  // Shows that switching off reached the mixer; without this, the 0 expected after the reset could
  // be a volume that had not moved.
  ASSERT_LT(sfx.volume, -50.0f);

  app->ResetData();
  EXPECT_TRUE(settings->AudioEnabled());
  EXPECT_TRUE(settings->VibrationsEnabled());
  EXPECT_EQ(sfx.volume, 0.0f) << "the sound is back on at once";
  EXPECT_EQ(music.volume, 0.0f);
  EXPECT_TRUE(VORN::OndraToolkit::Vibration::VibrationManager::Enabled);
}

}  // namespace
