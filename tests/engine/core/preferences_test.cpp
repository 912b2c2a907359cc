// Stored preferences survive a reload, survive a damaged file, and delete-all empties them.
#include "engine/app/preferences.h"

#include <fstream>

#include "tests/harness/harness.h"

namespace {

TEST(PreferencesTest, ValuesSurviveAReloadAndDeleteAll) {
  testing_support::TempDir dir;
  const auto file = dir.path() / "prefs.json";
  {
    engine::Preferences prefs(file);
    prefs.setInt("level", 7);
    prefs.setString("cohort", "B");
  }
  engine::Preferences reloaded(file);
  EXPECT_EQ(reloaded.getInt("level"), 7);
  EXPECT_EQ(reloaded.getString("cohort"), "B");
  EXPECT_EQ(reloaded.getInt("cohort", -1), -1) << "a string key does not read as an int";
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.json.tmp"));
  reloaded.deleteAll();
  engine::Preferences empty(file);
  EXPECT_FALSE(empty.hasKey("level"));
  EXPECT_FALSE(empty.hasKey("cohort"));
}

TEST(PreferencesTest, DamagedFileIsLoggedAndReadAsEmpty) {
  testing_support::LogCapture logs;
  testing_support::TempDir dir;
  dir.write("prefs.json", "{\"level\": 3, ");
  dir.write("prefs.json.tmp", "{\"level\": 9}");  // a stale write is never read
  engine::Preferences prefs(dir.path() / "prefs.json");
  EXPECT_FALSE(prefs.hasKey("level"));
  EXPECT_EQ(logs.countContaining("Stored preferences are damaged"), 1);
  prefs.setInt("level", 4);
  EXPECT_EQ(engine::Preferences(dir.path() / "prefs.json").getInt("level"), 4);
}

}  // namespace
