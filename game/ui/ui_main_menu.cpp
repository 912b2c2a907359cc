/*
 * Fills the opening menu from the application controller and passes the player's choices on. Show
 * and the language subscription made in OnSetup share RefreshCounters, so both paths write the
 * same values. StartGame goes directly to the core controller, while OpenSettings leaves this menu
 * showing.
 */
#include "game/ui/ui_main_menu.h"

#include "engine/core/reflection.h"
#include "game/core/app_controller.h"
#include "game/core/core_controller.h"
#include "game/ui/ui_settings.h"
#include "services/facade/meta_pellix.h"
#include "toolkit/app_utils/version_data.h"
#include "toolkit/app_utils/version_utils.h"
#include "toolkit/localization/localization_manager.h"

void UIMainMenu::StartGame() {
  if (appController && appController->coreGame) appController->coreGame->Go();
}

void UIMainMenu::OpenSettings() {
  if (settings) settings->Show();
}

void UIMainMenu::Show() {
  UIMenu::Show();
  // Without version data the text keeps what it had.
  if (version)
    if (const auto* data = VORN::OndraToolkit::VersionUtils::GetVersionData())
      version->SetText(data->GetVersionLongName());
  RefreshCounters();
  if (auto pellix = VORN::MetaPellix::Instance()) pellix->ShowBanner();
}

// Only forwards to the base; the banner asked for in Show is not dealt with here.
void UIMainMenu::Hide() { UIMenu::Hide(); }

void UIMainMenu::OnSetup() {
  using VORN::OndraToolkit::Localization::LocalizationManager;
  if (auto locales = LocalizationManager::Instance())
    subscriptions_.Add(*locales, locales->OnLangChanged, [this] {
      // A hidden menu can skip the refresh, because its next Show refreshes the counters anyway.
      if (gameObject().activeInHierarchy()) RefreshCounters();
    });
}

void UIMainMenu::onDestroy() { subscriptions_.Clear(); }

void UIMainMenu::RefreshCounters() {
  // The controller arrives through Setup; until then the counters keep their authored contents.
  if (!appController) return;
  if (bestScore) bestScore->Init(appController->GetBestScore());
  // Converted by LevelNumber as on the game-over screen, so both name the same level alike.
  if (level) level->Init(AppController::LevelNumber(appController->GetPlayerLevel()));
}

namespace {
const engine::Reflect<UIMainMenu, UIMenu> reflectUIMainMenu{"UIMainMenu", [](auto& r) {
                                                              r.field("version", &UIMainMenu::version)
                                                                  .field("level", &UIMainMenu::level)
                                                                  .field("bestScore", &UIMainMenu::bestScore)
                                                                  .field("settings", &UIMainMenu::settings)
                                                                  .operation("StartGame", &UIMainMenu::StartGame)
                                                                  .operation("OpenSettings", &UIMainMenu::OpenSettings);
                                                            }};
}  // namespace
