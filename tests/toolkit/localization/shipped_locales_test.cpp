// The locales shipped with the content: the four languages, one key set for all of them,
// texts that format with the same placeholders, and every key the content uses present in
// every locale, so that a missing key fails here rather than in front of a player.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "engine/core/content.h"
#include "tests/harness/harness.h"
#include "toolkit/localization/composite_format.h"
#include "toolkit/localization/locales_list.h"
#include "toolkit/localization/localization_utils.h"

namespace {

using engine::SystemLanguage;
using namespace VORN::OndraToolkit::Localization;

constexpr const char* kListPath = "locales/locales_list.json";

// A set drops the order of the keys, so locales may list the same keys in different orders and
// still compare equal.
std::set<std::string> keysOf(const LocaleDef& locale) { return {locale.keys.Keys().begin(), locale.keys.Keys().end()}; }

std::set<std::string> placeholdersOf(const std::string& text) {
  // The first group captures the index alone, and the rest up to the closing brace is skipped.
  // "{0:000}" and "{0}" therefore both give "0".
  static const std::regex item(R"(\{(\d+)[^}]*\})");
  // Translations may reorder or repeat placeholders, so only the set of indices is compared, not
  // their sequence.
  std::set<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), item); it != std::sregex_iterator(); ++it)
    out.insert((*it)[1]);
  return out;
}

// Keys named by localised labels and localised counter formats anywhere in the content.
void collectUsedKeys(const engine::Json& node, const std::string& file, std::map<std::string, std::string>& out) {
  // Nodes without a string "type" name no key themselves, but their children are still searched
  // below.
  if (node.is_object() && node.contains("type") && node["type"].is_string()) {
    const std::string type = node["type"].get<std::string>();
    // A label with an empty key shows empty text and needs no entry, so it is left out. emplace
    // keeps the first file seen for a key, which is enough to point to one use in the failure
    // message.
    if (type == "LocalizedText" && node.value("key", std::string()) != "") out.emplace(node["key"], file);
    if (type == "UIIncrementableCounter" && node.value("localized", false))
      out.emplace(node.value("strFormat", std::string()), file);
  }
  // Components can sit at any depth. Iterating an object visits its member values, so the same
  // loop serves objects and arrays.
  if (node.is_structured())
    for (const auto& child : node) collectUsedKeys(child, file, out);
}

class ShippedLocalesTest : public testing::Test {
 protected:
  ShippedLocalesTest() : library(testing_support::contentRoot()) {
    list = library.loadAs<LocalesList>(kListPath);
    for (const auto& locale : list->locales) locales.push_back(locale.get());
  }
  // The library is declared before the raw pointers taken from what it loads, and it has to live
  // as long as they are used.
  engine::ContentLibrary library;
  LocalesList* list = nullptr;
  std::vector<const LocaleDef*> locales;
};

TEST_F(ShippedLocalesTest, ShipsFourLanguagesWithEnglishFirst) {
  std::vector<std::pair<SystemLanguage, std::string>> shipped;
  for (const LocaleDef* locale : locales) shipped.emplace_back(locale->language, locale->languageCode);
  // The order is compared too. The localisation manager falls back to the first locale of its list
  // when the system language has no match, so English must stay in front.
  EXPECT_EQ(shipped, (std::vector<std::pair<SystemLanguage, std::string>>{{SystemLanguage::English, "EN"},
                                                                          {SystemLanguage::French, "FR"},
                                                                          {SystemLanguage::German, "DE"},
                                                                          {SystemLanguage::Spanish, "ES"}}));
}

TEST_F(ShippedLocalesTest, EveryLocaleHasTheSameKeysAndPlaceholders) {
  const LocaleDef& reference = *locales.front();
  const std::set<std::string> keys = keysOf(reference);
  // With an empty reference set the loops below would check nothing and the test would still pass.
  ASSERT_FALSE(keys.empty());
  for (const LocaleDef* locale : locales) {
    SCOPED_TRACE(locale->languageCode);
    // This is the check that finds a missing key. Localize would return "#key#" for it, which is
    // not empty and would pass the test for empty text.
    EXPECT_EQ(keysOf(*locale), keys);
    for (const std::string& key : keys) {
      SCOPED_TRACE(key);
      const std::string text = LocalizationUtils::Localize(locale, key);
      EXPECT_FALSE(text.empty());
      EXPECT_EQ(placeholdersOf(text), placeholdersOf(LocalizationUtils::Localize(&reference, key)));
      // Three arguments cover the placeholders {0} to {2}. A shipped text that uses a higher index
      // needs more arguments here.
      const FormatArg args[] = {std::int64_t{1}, std::int64_t{2}, std::int64_t{3}};
      EXPECT_NO_THROW(CompositeFormat::Format(text, args));
    }
  }
}

TEST_F(ShippedLocalesTest, EveryKeyTheContentUsesIsInEveryLocale) {
  // Keys are gathered from all files first, so each one is checked once per locale however many
  // files use it.
  std::map<std::string, std::string> used;  // key -> a file using it
  for (const auto& entry : std::filesystem::recursive_directory_iterator(testing_support::contentRoot())) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    collectUsedKeys(engine::Json::parse(in), entry.path().filename().string(), used);
  }
  for (const auto& [key, file] : used)
    for (const LocaleDef* locale : locales)
      EXPECT_TRUE(locale->keys.ContainsKey(key))
          << locale->languageCode << " lacks the key " << key << " used in " << file;
}

}  // namespace
