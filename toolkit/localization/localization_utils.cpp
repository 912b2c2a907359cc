/*
 * Looks a key up in a locale's table and replaces a miss with a visible marker.
 */
#include "toolkit/localization/localization_utils.h"

#include "toolkit/localization/locale_def.h"

namespace VORN::OndraToolkit::Localization {

std::string LocalizationUtils::Localize(const LocaleDef* locale, const std::string& key) {
  // Tested before the locale, so an empty key never yields the noLocale marker.
  if (key.empty()) return empty;
  if (!locale) return noLocale;
  if (const std::string* text = Find(locale, key)) return *text;
  return "#" + key + "#";
}

const std::string* LocalizationUtils::Find(const LocaleDef* locale, const std::string& key) {
  return locale ? locale->keys.Find(key) : nullptr;
}

}  // namespace VORN::OndraToolkit::Localization
