/*
 * Looks a key up in a locale's table. The empty key is answered before the locale is examined; a
 * missing "play" gives "#play#".
 */
#include "toolkit/localization/localization_utils.h"

#include "toolkit/localization/locale_def.h"

namespace VORN::OndraToolkit::Localization {

std::string LocalizationUtils::Localize(const LocaleDef* locale, const std::string& key) {
  if (key.empty()) return empty;
  if (!locale) return noLocale;
  std::string text;
  if (locale->keys.TryGetValue(key, text)) return text;
  return "#" + key + "#";
}

}  // namespace VORN::OndraToolkit::Localization
