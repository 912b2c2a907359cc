#pragma once
// The player's language: one of the shipped locales, chosen in the settings and kept in the
// stored preferences under "Language" (the locale's language code). Until the player
// picks, the localisation manager's own choice (the system language) stands.

#include "toolkit/localization/locale_def.h"

class UILanguage {
 public:
  static constexpr const char* kPreferenceKey = "Language";

  // Switches to the saved choice, when there is one and it is still shipped.
  static void ApplySaved();
  // The locale after the current one in the shipped list, wrapping around.
  static VORN::OndraToolkit::Localization::LocaleDef* Next();
  // Switches every text to the locale now and saves the choice.
  static void Choose(VORN::OndraToolkit::Localization::LocaleDef* locale);
};
