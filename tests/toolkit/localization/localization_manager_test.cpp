// Localisation: key lookup markers, the language chosen from the system language with its
// fallback log, formatting with its warning, labels following language changes, and the
// debug row.
#include "toolkit/localization/localization_manager.h"

#include <gmock/gmock.h>

#include "engine/platform/debug_gui.h"
#include "tests/harness/harness.h"
#include "toolkit/localization/localization_utils.h"
#include "toolkit/localization/localized_text.h"

namespace {

using engine::LogLevel;
using engine::SystemLanguage;
using testing::ElementsAre;
using namespace VORN::OndraToolkit::Localization;

// Tests drive one manager at a time through current. OnLangChanged raises changes, so a test can
// check how often the language was set as well as which locale came out.
class LocalizationTest : public testing_support::SceneTest {
 protected:
  // The system language belongs to the whole process, so it is saved here and put back in the
  // destructor. Without that, a language set by one test would carry over into the next.
  LocalizationTest() : systemLanguage(engine::Application::systemLanguage()) {
    // Two locales share SystemLanguage::English, so a test can tell the first match in the offered
    // order from any other match. Tests refer to the locales by their position here, 0 to 3.
    for (auto [language, code, hello] :
         {std::tuple{SystemLanguage::English, "EN", "Hello {0}"}, std::tuple{SystemLanguage::German, "DE", "Hallo {0}"},
          std::tuple{SystemLanguage::French, "FR", "Bonjour {0}"},
          std::tuple{SystemLanguage::English, "EN-GB", "Hello there {0}"}}) {
      auto& locale = locales.emplace_back(std::make_unique<LocaleDef>());
      locale->language = language;
      locale->languageCode = code;
      locale->keys.Add("HELLO", hello);
      // The text asks for argument 1. A call that passes a single argument supplies only argument
      // 0, so this key cannot be formatted that way.
      locale->keys.Add("BAD", "Score {1}");
    }
  }
  ~LocalizationTest() override { engine::Application::setSystemLanguage(systemLanguage); }

  // A manager over the given locales (indices), created with autoSetLang.
  LocalizationManager* manager(std::vector<int> offered, bool autoSetLang = true) {
    // The old manager holds a raw pointer to the old list, so it has to go before list is replaced
    // on the next line.
    if (current) scene->destroyImmediate(&current->gameObject());
    list = std::make_unique<LocalesList>();
    for (int i : offered) list->locales.emplace_back(locales[i].get());
    engine::GameObject* object = create("Localization");
    // The object stays inactive until the list, the flag and the listener are in place. Start-up
    // then runs inside setActive(true) and its language event is counted.
    object->setActive(false);
    current = object->addComponent<LocalizationManager>();
    current->localesList = list.get();
    current->autoSetLang = autoSetLang;
    current->OnLangChanged.subscribe([this] { ++changes; });
    // Reset before activation, not after it, so that the event raised during start-up counts as
    // the first change.
    changes = 0;
    object->setActive(true);
    return current;
  }

  const SystemLanguage systemLanguage;
  std::vector<std::unique_ptr<LocaleDef>> locales;  // English, German, French, English again
  std::unique_ptr<LocalesList> list;
  LocalizationManager* current = nullptr;
  int changes = 0;
};

TEST_F(LocalizationTest, LookupMarksWhatIsMissing) {
  const LocaleDef* english = locales[0].get();
  // A null locale gives the fixed marker and hides the key, while a known locale wraps the missing
  // key in hash signs. An empty key gives empty text in both cases, so it is not treated as
  // missing.
  EXPECT_EQ(LocalizationUtils::Localize(nullptr, "abc"), "#####");
  EXPECT_EQ(LocalizationUtils::Localize(nullptr, ""), "");
  EXPECT_EQ(LocalizationUtils::Localize(english, ""), "");
  EXPECT_EQ(LocalizationUtils::Localize(english, "abc"), "#abc#");
  EXPECT_EQ(LocalizationUtils::Localize(english, "HELLO"), "Hello {0}");
  EXPECT_EQ(logs.records().size(), 0u);
}

TEST_F(LocalizationTest, LanguageComesFromTheSystemWithAFallback) {
  struct Case {
    const char* name;
    SystemLanguage system;
    std::vector<int> offered;
    int expected;  // index into locales
    std::string log;
  };
  // The expected index points into locales, not into offered. With English and {2, 3, 0}, French
  // is passed over and index 3 matches before index 0 is reached. With Japanese and {2, 0} nothing
  // matches, so the first one offered, French, is used.
  const Case cases[] = {
      {"the system language", SystemLanguage::German, {0, 1}, 1, ""},
      {"the first match wins", SystemLanguage::English, {2, 3, 0}, 3, ""},
      {"fallback to the first",
       SystemLanguage::Japanese,
       {2, 0},
       2,
       "No specific locale found for languageJapanese. Using default : French"},
      {"unknown system language",
       SystemLanguage::Unknown,
       {0, 1},
       0,
       "No specific locale found for languageUnknown. Using default : English"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logs.clear();
    engine::Application::setSystemLanguage(c.system);
    manager(c.offered);
    EXPECT_EQ(current->CurrentLocale(), locales[c.expected].get());
    // Start-up raises the event once, whether the locale was matched or was the fallback.
    EXPECT_EQ(changes, 1);
    // An empty log means that a match must be silent, not merely that the fallback line is absent.
    if (c.log.empty())
      EXPECT_EQ(logs.records().size(), 0u);
    else
      EXPECT_TRUE(logs.contains(LogLevel::Info, c.log));
  }
}

TEST_F(LocalizationTest, UnknownAsksTheSystemLanguageAgain) {
  engine::Application::setSystemLanguage(SystemLanguage::English);
  manager({0, 2});
  engine::Application::setSystemLanguage(SystemLanguage::French);
  // Unknown is not looked up as a language of its own. The system language is read again, now
  // French, which selects index 2.
  current->SetLanguage(SystemLanguage::Unknown);
  EXPECT_EQ(current->CurrentLocale(), locales[2].get());
  // One change from start-up and one from SetLanguage.
  EXPECT_EQ(changes, 2);
}

TEST_F(LocalizationTest, WithoutLocalesThereIsNoLocaleAndNoEvent) {
  manager({});
  EXPECT_TRUE(logs.contains(LogLevel::Error, "No locale defined"));
  EXPECT_EQ(current->CurrentLocale(), nullptr);
  EXPECT_EQ(changes, 0);
  // With no current locale, the lookup falls through to the marker for a null locale.
  EXPECT_EQ(current->Localize("HELLO"), "#####");

  // This call destroys the first manager and sets changes back to 0, so the single change expected
  // below comes from TestLocale.
  manager({0}, false);  // without autoSetLang nothing is chosen
  EXPECT_EQ(current->CurrentLocale(), nullptr);
  current->TestLocale(locales[0].get());
  EXPECT_EQ(current->Localize("HELLO"), "Hello {0}");
  EXPECT_EQ(changes, 1);
}

TEST_F(LocalizationTest, LocalizeFormatWarnsWhenTheTextDoesNotFit) {
  engine::Application::setSystemLanguage(SystemLanguage::English);
  manager({0});
  EXPECT_EQ(current->LocalizeFormat("HELLO", "Ana"), "Hello Ana");
  EXPECT_EQ(logs.records().size(), 0u);
  // Only argument 0 exists, so {1} has no value. The text comes back unformatted with a warning
  // that names the key, and no exception reaches the caller.
  EXPECT_EQ(current->LocalizeFormat("BAD", 12), "Score {1}");
  EXPECT_TRUE(logs.contains(LogLevel::Warning, "Locale key BAD does not match the required format"));
  // The marker for a missing key has no placeholder, so it passes through formatting unchanged.
  EXPECT_EQ(current->LocalizeFormat("MISSING", 1), "#MISSING#");
}

TEST_F(LocalizationTest, LabelsFollowTheLanguage) {
  engine::Application::setSystemLanguage(SystemLanguage::German);
  manager({0, 1});
  engine::GameObject* object = create("Label");
  auto* wrapper = object->addComponent<TextWrapper>();
  auto* label = object->addComponent<LocalizedText>();
  label->key = "HELLO";
  auto* empty = create("Empty")->addComponent<TextWrapper>();
  // A label with an empty key must clear the old text, not leave it in place.
  empty->SetText("stale");
  empty->gameObject().addComponent<LocalizedText>();
  step();
  EXPECT_EQ(wrapper->text(), "Hallo {0}");
  EXPECT_EQ(empty->text(), "");
  // No frame is stepped between the change and the check, so the label has to update within the
  // language event itself. The same holds for ChangeKey below.
  current->SetLanguage(SystemLanguage::English);
  EXPECT_EQ(wrapper->text(), "Hello {0}");
  label->ChangeKey("abc");
  EXPECT_EQ(wrapper->text(), "#abc#");

  scene->destroyImmediate(object);  // a destroyed label no longer listens
  current->SetLanguage(SystemLanguage::German);
  // Start-up, English and German again make three. The last change also shows that raising the
  // event after the label is gone works.
  EXPECT_EQ(changes, 3);
}

TEST_F(LocalizationTest, DebugRowSwitchesTheLanguage) {
  engine::Application::setSystemLanguage(SystemLanguage::English);
  manager({0, 2});
  engine::DebugGui::Recorder recorder;
  engine::DebugGui::setBackend(&recorder);
  // The drawer list and the backend are global and refer to this test's manager and its local
  // recorder, so both are detached at the end of the test.
  const engine::Subscription drawer = engine::DebugGui::drawers().subscribe([this] { current->DrawDebug(); });
  engine::DebugGui::runPass();
  EXPECT_THAT(recorder.widgets(), ElementsAre("row(box)", "label:Lang :", "button:EN", "button:FR", "end"));
  // The press takes effect in the next pass, when DrawDebug offers the button again, so a second
  // runPass is needed before the locale is checked.
  recorder.press("FR");
  engine::DebugGui::runPass();
  EXPECT_EQ(current->CurrentLocale(), locales[2].get());
  engine::DebugGui::drawers().unsubscribe(drawer);
  engine::DebugGui::setBackend(nullptr);
}

}  // namespace
