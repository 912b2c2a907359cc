// The headless services read the user's languages from the environment as the desktop
// does: LANGUAGE's list first, then the first of LC_ALL, LC_MESSAGES and LANG.
#include "engine/headless/headless_services.h"

#include <gtest/gtest.h>

#include "tests/harness/harness.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using testing_support::ScopedEnv;

TEST(HeadlessServicesTest, PosixLocaleNamesBecomeLanguageCodes) {
  const std::pair<const char*, const char*> cases[] = {
      {"fr_CA.UTF-8", "fr-CA"}, {"de_DE@euro", "de-DE"}, {"en", "en"}, {"C", ""}, {"POSIX", ""}, {"C.UTF-8", ""}};
  for (const auto& [posix, code] : cases) EXPECT_EQ(engine::localeCodeFromPosix(posix), code) << posix;
}

TEST(HeadlessServicesTest, LanguageListComesFirstThenTheFirstSetLocaleVariable) {
  ScopedEnv language("LANGUAGE", "es:fr_FR:C");
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv messages("LC_MESSAGES", "it_IT.UTF-8");
  ScopedEnv lang("LANG", "de_DE.UTF-8");
  engine::HeadlessServices services;
  EXPECT_EQ(services.preferredLocales(), (std::vector<std::string>{"es", "fr-FR", "it-IT"}));
  ScopedEnv noLanguage("LANGUAGE", nullptr);
  ScopedEnv noMessages("LC_MESSAGES", "C");
  EXPECT_EQ(services.preferredLocales(), (std::vector<std::string>{"de-DE"})) << "a C locale says nothing";
}

}  // namespace
