/*
 * Keeps the vibration and audio switches in step between the saved data and the systems they
 * control. Each setter first applies the value to the running system and then stores and saves it,
 * while AwakeInstance() goes the other way and applies the stored values without saving. The
 * getters read the saved data each time, so no second copy of a switch can drift from it.
 */
#include "game/saved_data/app_settings.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "toolkit/vibration/vibration_manager.h"

using VORN::OndraToolkit::Vibration::VibrationManager;

bool AppSettings::VibrationsEnabled() {
  SavedDataController* controller = savedDataController.get();
  return controller ? controller->SavedData().vibrationEnabled : true;
}

void AppSettings::VibrationsEnabled(bool value) {
  // Comes before the controller test so that the switch works in this session even when it cannot
  // be stored. The haptics switch is set per scene, so without a scene this step is skipped.
  if (engine::Scene* s = scene()) VibrationManager::Enabled.set(*s, value);
  SavedDataController* controller = savedDataController.get();
  if (!controller) return;
  controller->SavedData().vibrationEnabled = value;
  controller->SaveData();
}

bool AppSettings::AudioEnabled() {
  SavedDataController* controller = savedDataController.get();
  return controller ? controller->SavedData().audioEnabled : true;
}

void AppSettings::AudioEnabled(bool value) {
  ApplyAudio(value);
  SavedDataController* controller = savedDataController.get();
  if (!controller) return;
  controller->SavedData().audioEnabled = value;
  controller->SaveData();
}

void AppSettings::AwakeInstance() {
  if (!savedDataController)
    engine::logError("AppSettings has no savedDataController: the settings are not saved", this);
  if (engine::Scene* s = scene()) VibrationManager::Enabled.set(*s, VibrationsEnabled());
  ApplyAudio(AudioEnabled());
}

void AppSettings::ApplyAudio(bool enabled) {
  VORN::OndraToolkit::AudioManager* manager = audioManager.get();
  if (!manager) return;
  manager->SetSFXEnabled(enabled);
  manager->SetMusicEnabled(enabled);
}

namespace {

const engine::Reflect<AppSettings, engine::Component> reflectAppSettings{
    "AppSettings", [](auto& r) {
      // Getter and setter share a name, so the casts below pick the bool overload to register as
      // the operation.
      r.field("savedDataController", &AppSettings::savedDataController)
          .field("audioManager", &AppSettings::audioManager)
          .operation("VibrationsEnabled", static_cast<void (AppSettings::*)(bool)>(&AppSettings::VibrationsEnabled))
          .operation("AudioEnabled", static_cast<void (AppSettings::*)(bool)>(&AppSettings::AudioEnabled));
    }};

}  // namespace
