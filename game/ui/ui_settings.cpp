/*
 * Keeps the settings menu and the saved settings in step, in both directions. The toggle methods
 * write a switch's new value to AppSettings; Show reads the saved values back and puts them on the
 * switches without notification, so opening the menu does not save anything. Show and Hide also
 * switch the HUD's dimming as a pair. The settings and the service facade are fetched at each use,
 * and the step is skipped when they are absent.
 */
#include "game/ui/ui_settings.h"

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "game/saved_data/app_settings.h"
#include "game/ui/ui_hud.h"
#include "game/ui/ui_language.h"
#include "services/facade/meta_pellix.h"
#include "toolkit/app_utils/version_data.h"
#include "toolkit/app_utils/version_utils.h"
#include "toolkit/ui/ui_toggle_off_graphic.h"

namespace {
// Sets a switch without calling back into the settings, and shows the knob of that state:
// the off picture follows value changes only.
void showSwitch(engine::Toggle& toggle, bool on) {
  toggle.setIsOnWithoutNotify(on);
  if (auto* off = toggle.getComponent<VORN::OndraToolkit::UIToggleOffGraphic>()) off->Refresh();
}
}  // namespace

void UISettings::ToggleVibrate(bool on) {
  if (auto settings = AppSettings::Instance()) settings->VibrationsEnabled(on);
}

void UISettings::ToggleAudio(bool on) {
  if (auto settings = AppSettings::Instance()) settings->AudioEnabled(on);
}

void UISettings::ShowGdpr() {
  if (auto pellix = VORN::MetaPellix::Instance()) pellix->ShowGDPRSettings();
}

void UISettings::NextLanguage() { UILanguage::Choose(UILanguage::Next()); }

// Leaves the switch as it stands when there are no settings to read.
void UISettings::InitVibrate() {
  auto settings = AppSettings::Instance();
  if (vibrationToggle && settings) showSwitch(*vibrationToggle, settings->VibrationsEnabled());
}

void UISettings::InitAudio() {
  auto settings = AppSettings::Instance();
  if (audioToggle && settings) showSwitch(*audioToggle, settings->AudioEnabled());
}

void UISettings::DimHud(bool dimmed) {
  // The HUD is searched for on every call, so no reference to it has to be authored or kept valid.
  if (UIHud* hud = scene() ? scene()->findObjectOfType<UIHud>(true) : nullptr) hud->SetDimmed(dimmed);
}

void UISettings::Hide() {
  UIMenu::Hide();
  DimHud(false);
}

void UISettings::Show() {
  UIMenu::Show();
  DimHud(true);
  InitVibrate();
  InitAudio();
  if (version)
    if (const auto* data = VORN::OndraToolkit::VersionUtils::GetVersionData())
      version->SetText(data->GetVersionLongName());
  auto pellix = VORN::MetaPellix::Instance();
  if (!pellix) return;
  // The callback holds its own reference to the button instead of this, and checks it before use,
  // so a late answer does not depend on the menu still existing.
  pellix->RequestGdprApplicability([button = gdprButton](bool applicable) {
    if (button) button->setActive(applicable);
  });
}

namespace {
const engine::Reflect<UISettings, UIMenu> reflectUISettings{
    "UISettings", [](auto& r) {
      r.field("version", &UISettings::version)
          .field("vibrationToggle", &UISettings::vibrationToggle)
          .field("gdprButton", &UISettings::gdprButton)
          .field("audioToggle", &UISettings::audioToggle)
          .operation("ToggleVibrate", &UISettings::ToggleVibrate)
          .operation("ToggleAudio", &UISettings::ToggleAudio)
          .operation("ShowGdpr", &UISettings::ShowGdpr)
          .operation("NextLanguage", &UISettings::NextLanguage)
          .operation("InitVibrate", &UISettings::InitVibrate);
    }};
}  // namespace
