#pragma once
// The settings menu, opened over the main menu: the sound and vibration switches (saved at
// once through AppSettings), the language (each tap moves on to the next shipped one, see
// UILanguage), the version, and the privacy button, shown or hidden by the service
// facade's answer on every show.
//
// `audioToggle` is the sound switch, set from the saved setting on every show like the
// vibration switch, so that it never shows a state other than the one in force.

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/toggle.h"
#include "game/ui/ui_menu.h"
#include "toolkit/ui/text_wrapper.h"

class UISettings : public UIMenu {
 public:
  // Authored; all may be empty.
  engine::Ref<TextWrapper> version;
  engine::Ref<engine::Toggle> vibrationToggle;
  engine::Ref<engine::GameObject> gdprButton;
  engine::Ref<engine::Toggle> audioToggle;

  void ToggleVibrate(bool on);
  void ToggleAudio(bool on);
  void ShowGdpr();
  void NextLanguage();
  // Sets the vibration switch from the saved setting.
  void InitVibrate();

  // Both also dim the HUD (drawn over the screens) while the settings are open.
  void Show() override;
  void Hide() override;

 private:
  void InitAudio();
  void DimHud(bool dimmed);
};
