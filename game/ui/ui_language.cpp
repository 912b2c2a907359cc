/*
 * Connects the stored language code with the manager's list of locales. ApplySaved and Choose both
 * switch through TestLocale, but only Choose writes the preference; Next merely picks a candidate
 * for the caller to pass on. A saved code that matches no listed locale is ignored and stays
 * stored.
 */
#include "game/ui/ui_language.h"

#include "engine/system/application.h"
#include "toolkit/localization/localization_manager.h"

using VORN::OndraToolkit::Localization::LocaleDef;
using VORN::OndraToolkit::Localization::LocalizationManager;

namespace {

LocaleDef* FindLocale(const LocalizationManager& manager, const std::string& code) {
  if (!manager.localesList) return nullptr;
  for (const auto& locale : manager.localesList->locales)
    if (locale && locale->languageCode == code) return locale.get();
  return nullptr;
}

}  // namespace

void UILanguage::ApplySaved() {
  auto manager = LocalizationManager::Instance();
  engine::Preferences& prefs = engine::Application::preferences();
  if (!manager || !prefs.hasKey(kPreferenceKey)) return;
  LocaleDef* locale = FindLocale(*manager, prefs.getString(kPreferenceKey));
  if (locale && locale != manager->CurrentLocale()) manager->TestLocale(locale);
}

LocaleDef* UILanguage::Next() {
  auto manager = LocalizationManager::Instance();
  if (!manager || !manager->localesList || manager->localesList->locales.empty()) return nullptr;
  const auto& locales = manager->localesList->locales;
  // With three locales and the last one current, (2 + 1) % 3 = 0 gives the first. A current locale
  // that is not listed also leads to the first, after the loop.
  for (std::size_t i = 0; i < locales.size(); ++i)
    if (locales[i].get() == manager->CurrentLocale()) return locales[(i + 1) % locales.size()].get();
  return locales.front().get();
}

void UILanguage::Choose(LocaleDef* locale) {
  auto manager = LocalizationManager::Instance();
  if (!manager || !locale) return;
  manager->TestLocale(locale);
  engine::Application::preferences().setString(kPreferenceKey, locale->languageCode);
}
