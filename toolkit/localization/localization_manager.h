#pragma once
// The scene's localisation service: picks the locale of the device language at creation
// (falling back to the list's first locale), looks keys up in the current locale and
// formats localised texts, and tells listeners when the locale changes.

#include <array>
#include <string>

#include "engine/system/application.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "toolkit/localization/composite_format.h"
#include "toolkit/localization/locale_def.h"
#include "toolkit/localization/locales_list.h"
#include "toolkit/singletons/unique_instance.h"

namespace VORN::OndraToolkit::Localization {

class LocalizationManager : public UniqueInstance<LocalizationManager> {
 public:
  // Authored.
  engine::Ref<LocalesList> localesList;
  bool autoSetLang = false;
  engine::Event<> OnLangChanged;
  bool showDebug = false;  // kept with the component; nothing reads it

  LocaleDef* CurrentLocale() const { return currentLocale_.get(); }

  void SetLanguage(engine::SystemLanguage lang);
  void TestLocale(LocaleDef* locale);
  std::string Localize(const std::string& key) const;
  // The localised text formatted with the arguments; a text that does not fit them logs a
  // warning and comes back unformatted.
  template <typename... Args>
  std::string LocalizeFormat(const std::string& key, const Args&... args) const {
    const std::array<FormatArg, sizeof...(Args)> values{CompositeFormat::Arg(args)...};
    return FormatLocalized(key, values);
  }
  // The language row of the immediate-mode debug GUI: one button per locale.
  void DrawDebug();

 protected:
  void AwakeInstance() override;

 private:
  std::string FormatLocalized(const std::string& key, std::span<const FormatArg> args) const;

  engine::Ref<LocaleDef> currentLocale_;
};

}  // namespace VORN::OndraToolkit::Localization
