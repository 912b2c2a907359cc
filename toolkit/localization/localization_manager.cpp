/*
 * Holds the current locale and routes text requests through it. SetLanguage picks a locale from
 * the authored list and TestLocale sets one directly; both then raise OnLangChanged so that
 * listeners fetch their texts again. Lookups go to LocalizationUtils, and formatted ones then pass
 * through CompositeFormat.
 */
#include "toolkit/localization/localization_manager.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/platform/debug_gui.h"
#include "toolkit/localization/localization_utils.h"

namespace VORN::OndraToolkit::Localization {

void LocalizationManager::AwakeInstance() {
  if (autoSetLang) SetLanguage(engine::Application::systemLanguage());
}

void LocalizationManager::SetLanguage(engine::SystemLanguage lang) {
  currentLocale_.reset();
  // The first entry is the fallback, so a null one counts as no locale even when later entries are
  // set. The current locale is then left null and listeners are not told.
  if (!localesList || localesList->locales.empty() || !localesList->locales.front()) {
    engine::logError("No locale defined", this);
    return;
  }
  if (lang == engine::SystemLanguage::Unknown) lang = engine::Application::systemLanguage();
  for (const auto& locale : localesList->locales)
    if (locale && locale->language == lang) {
      // The first match wins when two locales share a language.
      currentLocale_ = locale;
      break;
    }
  if (!currentLocale_) {
    currentLocale_ = localesList->locales.front();
    engine::logInfo(std::string("No specific locale found for language") + engine::systemLanguageName(lang) +
                        ". Using default : " + engine::systemLanguageName(currentLocale_->language),
                    this);
  }
  // Raised after the choice is final, since listeners read CurrentLocale from inside the call.
  OnLangChanged.invoke();
}

void LocalizationManager::TestLocale(LocaleDef* locale) {
  // The locale need not be in the list; null is accepted and makes lookups return the no-locale
  // marker.
  currentLocale_ = locale;
  OnLangChanged.invoke();
}

std::string LocalizationManager::Localize(const std::string& key) const {
  return LocalizationUtils::Localize(CurrentLocale(), key);
}

std::string LocalizationManager::FormatLocalized(const std::string& key, std::span<const FormatArg> args) const {
  const std::string text = Localize(key);
  try {
    return CompositeFormat::Format(text, args);
  } catch (const FormatError&) {
    // Only a mismatch between text and arguments is absorbed here; other exceptions reach the
    // caller.
    engine::logWarning("Locale key " + key + " does not match the required format", this);
    return text;
  }
}

void LocalizationManager::DrawDebug() {
  engine::DebugGui::beginHorizontal(true);
  engine::DebugGui::label("Lang :");
  // A button passes on the language, not the locale itself, so it goes through the same search and
  // fallback as any other request.
  if (localesList)
    for (const auto& locale : localesList->locales)
      if (locale && engine::DebugGui::button(locale->languageCode)) SetLanguage(locale->language);
  engine::DebugGui::endHorizontal();
}

namespace {
const engine::Reflect<LocalizationManager, engine::Component> reflectLocalizationManager{
    "LocalizationManager", [](auto& r) {
      r.field("localesList", &LocalizationManager::localesList)
          .field("autoSetLang", &LocalizationManager::autoSetLang)
          .field("OnLangChanged", &LocalizationManager::OnLangChanged)
          .field("showDebug", &LocalizationManager::showDebug)
          .operation("SetLanguage", &LocalizationManager::SetLanguage)
          .operation("DrawDebug", &LocalizationManager::DrawDebug);
    }};
}  // namespace

}  // namespace VORN::OndraToolkit::Localization
