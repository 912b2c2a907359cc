#pragma once
// Key lookup with visible markers for missing data: "#####" when there is no locale at all,
// the key framed by '#' when the locale lacks it.

#include <string>

namespace VORN::OndraToolkit::Localization {

class LocaleDef;

class LocalizationUtils {
 public:
  static inline const std::string noLocale = "#####";
  static inline const std::string empty = "";

  static std::string Localize(const LocaleDef* locale, const std::string& key);
  // The locale's own text for the key, without copying it; nullptr when there is none.
  static const std::string* Find(const LocaleDef* locale, const std::string& key);
};

}  // namespace VORN::OndraToolkit::Localization
