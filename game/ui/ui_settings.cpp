#include "game/ui/ui_settings.h"

#include "engine/core/reflection.h"
#include "game/saved_data/app_settings.h"
#include "services/facade/meta_pellix.h"
#include "toolkit/app_utils/version_data.h"
#include "toolkit/app_utils/version_utils.h"

void UISettings::ToggleVibrate(bool on) {
  if (auto settings = AppSettings::Instance()) settings->VibrationsEnabled(on);
}

void UISettings::ToggleAudio(bool on) {
  if (auto settings = AppSettings::Instance()) settings->AudioEnabled(on);
}

void UISettings::ShowGdpr() {
  if (auto pellix = VORN::MetaPellix::Instance()) pellix->ShowGDPRSettings();
}

void UISettings::InitVibrate() {
  auto settings = AppSettings::Instance();
  if (vibrationToggle && settings) vibrationToggle->setIsOnWithoutNotify(settings->VibrationsEnabled());
}

void UISettings::InitAudio() {
  auto settings = AppSettings::Instance();
  if (audioToggle && settings) audioToggle->setIsOnWithoutNotify(settings->AudioEnabled());
}

void UISettings::Show() {
  UIMenu::Show();
  InitVibrate();
  InitAudio();
  if (version)
    if (const auto* data = VORN::OndraToolkit::VersionUtils::GetVersionData())
      version->SetText(data->GetVersionLongName());
  auto pellix = VORN::MetaPellix::Instance();
  if (!pellix) return;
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
          .operation("InitVibrate", &UISettings::InitVibrate);
    }};
}  // namespace
