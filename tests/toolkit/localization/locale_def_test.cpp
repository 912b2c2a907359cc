// A locale file whose key and text lists do not make a table is refused naming the file
// and the field, like any other broken content.
#include "toolkit/localization/locale_def.h"

#include "engine/core/content.h"
#include "tests/harness/harness.h"

namespace {

TEST(LocaleDefTest, MismatchedOrDuplicateKeysNameTheFile) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"keys": ["A", "B"], "values": ["a"]})", "locales/bad.json: keys: there are 2 keys and 1 values"},
      {R"({"keys": ["A", "A"], "values": ["a", "b"]})",
       "locales/bad.json: keys: the key at position 1 is already in the dictionary"},
  };
  for (const auto& [keys, expected] : cases) {
    SCOPED_TRACE(keys);
    testing_support::TempDir dir;
    dir.write("locales/bad.json", std::string(R"({"type": "LocaleDef", "language": "French", "keys": )") + keys + "}");
    engine::ContentLibrary library(dir.path());
    std::string error = "no error";
    try {
      library.load("locales/bad.json");
    } catch (const engine::ContentError& e) {
      error = e.what();
    }
    EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
  }
}

}  // namespace
