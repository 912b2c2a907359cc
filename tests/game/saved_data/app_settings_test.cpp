// The settings switches: applied at creation from the saved file, applied and saved on write.
#include "game/saved_data/app_settings.h"

#include <memory>

#include "engine/system/application.h"
#include "engine/system/file_io.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/game_object.h"
#include "tests/harness/harness.h"
#include "toolkit/vibration/vibration_manager.h"

namespace {

using engine::LogLevel;
using VORN::OndraToolkit::Vibration::VibrationManager;

// Settings run against a mixer of two groups owned by the fixture and a save.json in a temporary
// folder, so the effect of a switch can be read from the group volumes, the static vibration flag
// and the file.
class AppSettingsTest : public testing_support::SceneTest {
 protected:
  AppSettingsTest() {
    engine::ApplicationConfig config;
    config.dataDir = dir.path();
    engine::Application::configure(config);
    sfx.volumeParameter = "SFXVolume";
    // The switches set 0 for on and -100 for off. Starting at -5 means a group still at -5 was
    // never written to.
    sfx.volume = -5;
    music.volumeParameter = "MusicVolume";
    music.volume = -5;
    mixer.groups = {&sfx, &music};
  }
  // Enabled is static and outlives the fixture, so a test that switches vibration off would
  // otherwise leave it off for the tests that follow.
  ~AppSettingsTest() override { VibrationManager::Enabled = true; }

  // One start of the game: a saved-data controller and the settings wired to it.
  AppSettings& start(bool withAudio = true) {
    engine::GameObject* object = create("Settings");
    // The object stays inactive while components are added, so that both references are set before
    // activation, the last step, brings the settings to life.
    object->setActive(false);
    controller = object->addComponent<SavedDataController>();
    auto* settings = object->addComponent<AppSettings>();
    settings->savedDataController = controller;
    if (withAudio) {
      auto* audio = object->addComponent<VORN::OndraToolkit::AudioManager>();
      audio->mixer = &mixer;
      audio->sfxVolumeParamName = "SFXVolume";
      audio->musicVolumeParamName = "MusicVolume";
      settings->audioManager = audio;
    }
    object->setActive(true);
    return *settings;
  }
  std::string fileText() const { return engine::readFile(dir.path() / "save.json").value_or("<missing>"); }

  testing_support::TempDir dir;
  engine::AudioMixerGroup sfx, music;
  engine::AudioMixer mixer;
  SavedDataController* controller = nullptr;
};

TEST_F(AppSettingsTest, SwitchesApplyAtOnceAreSavedAndComeBackAtTheNextStart) {
  AppSettings& settings = start();
  EXPECT_TRUE(settings.VibrationsEnabled());
  EXPECT_TRUE(settings.AudioEnabled());
  EXPECT_TRUE(VibrationManager::Enabled);
  EXPECT_EQ(sfx.volume, 0) << "the saved switch is applied at creation";
  EXPECT_EQ(music.volume, 0);

  // What a save listener finds at the moment it is called. The end state alone could not tell in
  // which order a write applies, stores and saves.
  struct Seen {
    bool haptics, stored, audioStored;
    float sfxDb;
    std::string file;
  };
  std::vector<Seen> seen;
  controller->onStoredPlayerDataUpdated.subscribe([&] {
    seen.push_back({VibrationManager::Enabled, controller->SavedData().vibrationEnabled,
                    controller->SavedData().audioEnabled, sfx.volume, fileText()});
  });
  settings.AudioEnabled(false);
  EXPECT_EQ(sfx.volume, -100);
  EXPECT_EQ(music.volume, -100);
  settings.VibrationsEnabled(false);
  EXPECT_FALSE(VibrationManager::Enabled);
  EXPECT_EQ(fileText(), R"({"inventory":{"keys":[],"values":[]},"vibrationEnabled":false,"audioEnabled":false})");
  ASSERT_EQ(seen.size(), 2u) << "each write saves";
  // During the audio write the mixer is already at -100 and the stored audio flag already false,
  // while vibration keeps its old value until the second write.
  EXPECT_EQ(seen[0].sfxDb, -100) << "applied, stored, then saved";
  EXPECT_FALSE(seen[0].audioStored);
  EXPECT_TRUE(seen[0].stored);
  EXPECT_FALSE(seen[1].haptics);
  EXPECT_FALSE(seen[1].stored);
  // Listeners run before the file is replaced: during the second save the disk still holds the
  // result of the first, audio off and vibration on.
  EXPECT_EQ(seen[1].file, R"({"inventory":{"keys":[],"values":[]},"vibrationEnabled":true,"audioEnabled":false})");

  VibrationManager::Vibrate(VibrationManager::VibrationType::BIG);
  EXPECT_TRUE(logs.contains(LogLevel::Info, "Vibration disabled"));

  // The first settings must be gone before the next start, since a second live instance is
  // reported as a duplicate.
  scene->destroyImmediate(&settings.gameObject());
  // Back to the on values, so the checks below pass only if the new start reads the file and
  // applies both switches.
  VibrationManager::Enabled = true;
  sfx.volume = music.volume = 0;
  AppSettings& next = start();
  EXPECT_FALSE(next.VibrationsEnabled());
  EXPECT_FALSE(VibrationManager::Enabled);
  EXPECT_EQ(sfx.volume, -100) << "both groups start off";
  EXPECT_EQ(music.volume, -100);
}

TEST_F(AppSettingsTest, WithoutAnAudioManagerTheAudioSwitchIsOnlyStored) {
  AppSettings& settings = start(false);
  settings.AudioEnabled(false);
  EXPECT_EQ(sfx.volume, -5);
  EXPECT_FALSE(settings.AudioEnabled());
  EXPECT_EQ(fileText(), R"({"inventory":{"keys":[],"values":[]},"vibrationEnabled":true,"audioEnabled":false})");

  // The first settings object is still alive here, so the newcomer logs a warning and Instance()
  // stays with the first.
  start(false);
  EXPECT_TRUE(logs.contains(LogLevel::Warning, "There is more than one instance of type AppSettings"));
  EXPECT_EQ(AppSettings::Instance().get(), &settings);
}

TEST_F(AppSettingsTest, WithoutASavedDataControllerSwitchesApplyButAreNotStored) {
  auto* settings = create("Settings")->addComponent<AppSettings>();
  // Added straight to an active object with nothing wired: the missing reference is logged once,
  // and the switch still reads as on.
  EXPECT_EQ(logs.countContaining("savedDataController"), 1);
  EXPECT_TRUE(settings->VibrationsEnabled());
  settings->VibrationsEnabled(false);
  EXPECT_FALSE(VibrationManager::Enabled);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "save.json"));
}

}  // namespace
