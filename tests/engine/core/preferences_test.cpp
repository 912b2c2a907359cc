// Stored preferences survive a reload, a damaged file is kept aside (or, when it cannot be,
// never written over), and delete-all empties them.
#include "engine/system/preferences.h"

#include <sys/stat.h>

#include <fstream>

#include "engine/system/file_io.h"

#include "tests/harness/harness.h"

namespace {

namespace fs = std::filesystem;

// Opens a preferences store on a file in a temporary directory, changes it, and opens a second
// store on the same path to see what reached the disk. The damaged-file tests put bad text there
// first, then check the log, the copy set aside and whether later writes go to the file or stay in
// memory.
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
  // Reading with the wrong type gives the caller's default, here -1, rather than a converted value
  // or an error.
  EXPECT_EQ(reloaded.getInt("cohort", -1), -1) << "a string key does not read as an int";
  // The temporary file used for writing must not remain after a completed save.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.json.tmp"));
  reloaded.deleteAll();
  // The cleared store is still open here, so deleteAll() itself must have updated the file.
  engine::Preferences empty(file);
  EXPECT_FALSE(empty.hasKey("level"));
  EXPECT_FALSE(empty.hasKey("cohort"));
}

// Finds the files beside the given one whose names start with its name plus ".bad-"; rfind from
// position 0 is a prefix test. The rest of the name is left open, and the order of the result is
// unspecified.
std::vector<std::filesystem::path> keptCopies(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
    if (entry.path().filename().string().rfind(file.filename().string() + ".bad-", 0) == 0)
      copies.push_back(entry.path());
  return copies;
}

TEST(PreferencesTest, DamagedFileIsKeptAsideAndReadAsEmpty) {
  // Three kinds of damage: JSON cut off midway, valid JSON that is not an object, and an empty
  // file.
  const char* cases[] = {"{\"level\": 3, ", "[1, 2]", ""};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    testing_support::LogCapture logs;
    testing_support::TempDir dir;
    const auto file = dir.path() / "prefs.json";
    dir.write("prefs.json", text);
    dir.write("prefs.json.tmp", "{\"level\": 9}");  // a stale write is never read
    engine::Preferences prefs(file);
    EXPECT_FALSE(prefs.hasKey("level"));
    const auto copies = keptCopies(file);
    ASSERT_EQ(copies.size(), 1u);
    // The copy must hold the original text unchanged, so that nothing the player had is lost.
    EXPECT_EQ(engine::readFile(copies[0]), text);
    ASSERT_EQ(logs.records().size(), 1u);
    EXPECT_NE(logs.records()[0].message.find("Stored preferences " + file.string() + " are damaged"),
              std::string::npos);
    EXPECT_NE(logs.records()[0].message.find("kept as " + copies[0].string()), std::string::npos);
    prefs.setInt("level", 4);
    // With the damaged file out of the way, saving works as usual. A second store reads 4 while
    // the first is still open.
    EXPECT_EQ(engine::Preferences(file).getInt("level"), 4);
  }
}

// A FIFO is never opened for reading (it would wait for a writer) and a folder is not JSON:
// both are not a file, kept aside like any damaged one.
TEST(PreferencesTest, WhatIsNotAFileIsKeptAsideWithoutWaitingOnIt) {
  const std::pair<const char*, fs::file_type> cases[] = {{"FIFO", fs::file_type::fifo},
                                                         {"folder", fs::file_type::directory}};
  for (const auto& [name, type] : cases) {
    SCOPED_TRACE(name);
    testing_support::LogCapture logs;
    testing_support::TempDir dir;
    const auto file = dir.path() / "prefs.json";
    if (type == fs::file_type::fifo)
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    else
      fs::create_directory(file);
    engine::Preferences prefs(file);
    ASSERT_EQ(logs.records().size(), 1u);
    EXPECT_NE(logs.records()[0].message.find("are damaged (not a file): kept as"), std::string::npos)
        << logs.records()[0].message;
    const auto copies = keptCopies(file);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(fs::symlink_status(copies[0]).type(), type);
    prefs.setInt("level", 4);
    EXPECT_EQ(engine::Preferences(file).getInt("level"), 4);
  }
}

// Values the game does not read (written by another build, or by hand) outlive its writes.
TEST(PreferencesTest, UnreadValuesAreWrittenBackAsTheyAre) {
  testing_support::TempDir dir;
  const auto file = dir.path() / "prefs.json";
  dir.write("prefs.json",
            R"({"volume":0.5,"rounds":3.0,"muted":true,"skin":null,"big":3000000000,"list":[1],"level":2})");
  engine::Preferences prefs(file);
  EXPECT_EQ(prefs.getInt("rounds", -1), -1) << "a float is not read as an int";
  EXPECT_FALSE(prefs.hasKey("muted"));
  prefs.setInt("level", 3);
  prefs.setString("volume", "loud");  // a key the game sets is the game's from then on
  EXPECT_EQ(engine::readFile(file),
            R"({"big":3000000000,"level":3,"list":[1],"muted":true,"rounds":3.0,"skin":null,"volume":"loud"})");
  prefs.deleteKey("muted");
  EXPECT_EQ(engine::readFile(file).value_or("").find("muted"), std::string::npos);
  prefs.deleteAll();
  EXPECT_EQ(engine::readFile(file), "{}");
}

// The copy's name would be too long for the file system, so the file cannot be moved.
TEST(PreferencesTest, DamagedFileThatCannotBeKeptAsideIsNeverWrittenOver) {
  testing_support::LogCapture logs;
  testing_support::TempDir dir;
  // 245 characters fit the common limit of 255 for a file name. Adding ".bad-" makes 250, and the
  // rest of the copy's name goes over. A ".tmp" name of 249 would still fit, so a save that was
  // tried could succeed and would show up in the last check.
  const std::string name(245, 'p');
  dir.write(name, "{\"cohort\": ");
  engine::Preferences prefs(dir.path() / name);
  EXPECT_EQ(logs.countContaining("kept in memory only"), 1);
  prefs.setString("cohort", "B");
  EXPECT_EQ(prefs.getString("cohort"), "B") << "the run plays on with the store in memory";
  // Clearing the store must leave the file alone too, just like setting a value.
  prefs.deleteAll();
  EXPECT_EQ(engine::readFile(dir.path() / name), "{\"cohort\": ");
}

}  // namespace
