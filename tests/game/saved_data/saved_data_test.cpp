// The game's saved file: its exact bytes, the progress keys, and damaged files.
#include "game/saved_data/saved_data_controller.h"

#include "engine/core/content.h"
#include "engine/core/game_object.h"
#include "engine/system/application.h"
#include "engine/system/file_io.h"
#include "tests/harness/harness.h"

namespace {

using engine::LogLevel;

// Each test puts a save file in a temporary data folder or starts with none, lets a new controller
// load it, then checks the counts in memory, the exact text on disk and the log. Loading sorts
// files into three outcomes: readable ones are used, with odd values tolerated or read as zero;
// damaged ones are copied aside under another name and replaced by the text below; an absent one
// is created with that same text. A second controller in one test reads back what the first one
// saved.
const std::string kInitialFile = R"({"inventory":{"keys":[],"values":[]},"vibrationEnabled":true,"audioEnabled":true})";

class SavedDataTest : public testing_support::SceneTest {
 protected:
  SavedDataTest() {
    engine::ApplicationConfig config;
    // The data folder is configured before a test creates its first controller, so saves land in
    // this test's own folder.
    config.dataDir = dir.path();
    engine::Application::configure(config);
  }

  // A fresh controller stands for a new run of the application.
  SavedDataController& controller() { return *create("SavedData")->addComponent<SavedDataController>(); }
  // The fallback text turns an absent file into a readable mismatch in a comparison.
  std::string fileText() const { return engine::readFile(dir.path() / "save.json").value_or("<missing>"); }
  // The texts of the damaged files kept aside.
  std::vector<std::string> keptCopies() const {
    std::vector<std::string> copies;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.path().filename().string().rfind("save.json.bad-", 0) == 0)
        copies.push_back(engine::readFile(entry.path()).value_or(""));
    return copies;
  }

  testing_support::TempDir dir;
};

TEST_F(SavedDataTest, FreshInstallStartsAtZeroWithBothSwitchesOnAndWritesTheInitialFile) {
  SavedDataController& run = controller();
  EXPECT_EQ(run.dataPath, "save.json");
  ::SavedData& data = run.SavedData();
  EXPECT_EQ(data.inventory.GetCount(SavedDataTUType::LEVEL_IDX), 0);
  EXPECT_EQ(data.inventory.GetCount(SavedDataTUType::BEST_SCORE_DEFAULT), 0);
  EXPECT_EQ(data.inventory.GetCount(SavedDataTUType::CURRENCY), 0);
  EXPECT_TRUE(data.vibrationEnabled);
  EXPECT_TRUE(data.audioEnabled);
  // Nothing here calls SaveData: creating the controller and reading its data is enough to write
  // the file.
  EXPECT_EQ(fileText(), kInitialFile);
}

// A loss with score 57, then three wins that do not beat it, no coins, sound switched off.
TEST_F(SavedDataTest, FileAfterSomePlayReadsExactlyAndLoadsBack) {
  SavedDataController& run = controller();
  // In the file the best score has type 10 and the level index type 11. Three rewards of 1 add up
  // to 3, while the coins are never touched and so get no key at all.
  run.SavedData().inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, 57);
  run.SaveData();
  for (int win = 0; win < 3; ++win) {
    run.SavedData().inventory.AddReward(SavedDataTUType::LEVEL_IDX, 1);
    run.SaveData();
  }
  run.SavedData().audioEnabled = false;
  run.SaveData();
  EXPECT_EQ(fileText(), R"({"inventory":{"keys":[{"type":10,"id":""},{"type":11,"id":""}],"values":[57,3]},)"
                        R"("vibrationEnabled":true,"audioEnabled":false})");

  ::SavedData& back = controller().SavedData();
  EXPECT_EQ(back.inventory.GetCount(SavedDataTUType::BEST_SCORE_DEFAULT), 57);
  EXPECT_EQ(back.inventory.GetCount(SavedDataTUType::LEVEL_IDX), 3);
  EXPECT_FALSE(back.audioEnabled);
}

TEST_F(SavedDataTest, KeysFromTheFileMatchTheStaticKeysByCategoryAndId) {
  // The value 9 sits under type 11 with id "x", so looking up LEVEL_IDX must miss it and give 0.
  // The score of 9000000000 does not fit in 32 bits, so it also checks that counts are read as
  // 64-bit numbers.
  dir.write("save.json", R"({"inventory":{"keys":[{"type":0,"id":""},{"type":11,"id":"x"},{"type":10,"id":""}],)"
                         R"("values":[120,9,9000000000]},"vibrationEnabled":false,"audioEnabled":true})");
  ::SavedData& data = controller().SavedData();
  EXPECT_EQ(data.inventory.GetCount(SavedDataTUType::CURRENCY), 120);
  EXPECT_EQ(data.inventory.GetCount(SavedDataTUType::LEVEL_IDX), 0) << "another id is another item type";
  EXPECT_EQ(data.inventory.GetCount(SavedDataTUType::BEST_SCORE_DEFAULT), 9000000000);
  EXPECT_FALSE(data.vibrationEnabled);
}

TEST_F(SavedDataTest, ThreeKeysAndTwoValuesIsLoggedKeptAsideAndReplaced) {
  const std::string damaged = R"({"inventory":{"keys":[{"type":0,"id":""},{"type":10,"id":""},{"type":11,"id":""}],)"
                              R"("values":[1,2]},"vibrationEnabled":true,"audioEnabled":false})";
  dir.write("save.json", damaged);
  ::SavedData& data = controller().SavedData();
  EXPECT_EQ(logs.countContaining("there are 3 keys and 2 values after deserialization. Make sure that both key and "
                                 "value types are serializable."),
            1);
  // The damaged text says false here. Getting true shows that nothing is salvaged from a damaged
  // file, not even members that parse well: all the data goes back to the defaults.
  EXPECT_TRUE(data.audioEnabled);
  EXPECT_EQ(data.inventory.Count(), 0u);
  EXPECT_EQ(fileText(), kInitialFile);
  EXPECT_EQ(keptCopies(), std::vector<std::string>{damaged});
}

// Which of two members holds the progress is not known, and a null where the inventory's
// object belongs would read as no progress at all: both are damage, kept aside whole.
TEST_F(SavedDataTest, ADuplicateMemberOrANullInventoryIsKeptAsideNotLost) {
  const std::string progress = R"({"keys":[{"type":11,"id":""},{"type":0,"id":""}],"values":[7,900]})";
  // Each case pairs a file with the reason that must be logged. In the second one the repeated
  // member is null as well, and the repetition is what gets reported.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"inventory":)" + progress + R"(,"inventory":{"keys":[],"values":[]},"audioEnabled":false})",
       "member 'inventory' appears twice in one object"},
      {R"({"inventory":)" + progress + R"(,"inventory":null})", "member 'inventory' appears twice in one object"},
      {R"({"inventory":{"keys":[{"type":11,"id":""}],"values":[7],"values":[0]}})",
       "member 'values' appears twice in one object"},
      {R"({"inventory":null,"vibrationEnabled":false})",
       "inventory: expected an object (SavedDataInventory), got null"},
      {R"({"inventory":{"keys":null,"values":null}})", "inventory.keys: expected an array, got null"},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    // Emptying the folder and the log for each case lets the checks below expect exactly one
    // message and one kept copy.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(entry.path());
    dir.write("save.json", text);
    logs.clear();
    // The result is not needed; the call is made so that the file is loaded.
    controller().SavedData();
    EXPECT_EQ(logs.countContaining(reason), 1);
    EXPECT_EQ(logs.countContaining("the damaged file was kept as"), 1);
    EXPECT_EQ(keptCopies(), std::vector<std::string>{text});
  }
}

// A negative count makes no sense for any key (a level index, a best score, coins, an
// upgrade level): it reads as 0 with a warning naming the file and the key, and the rest of
// the file stands.
TEST_F(SavedDataTest, NegativeCountsReadAsZeroWithOneWarningEachAndTheRestStands) {
  // Five of the six counts are negative, one of them the lowest 64-bit value, which has no
  // positive counterpart in that type. The sixth, 2 under "spare", must survive, as must the
  // switch set to false.
  dir.write("save.json",
            R"({"inventory":{"keys":[{"type":11,"id":""},{"type":20,"id":"fireRate"},{"type":20,"id":"damage"},)"
            R"({"type":0,"id":""},{"type":10,"id":""},{"type":20,"id":"spare"}],)"
            R"("values":[-4,-5,-9223372036854775808,-10,-3,2]},"vibrationEnabled":false,"audioEnabled":true})");
  ::SavedData& data = controller().SavedData();
  // Upgrade keys share one category, written as type 20 in the file, and are told apart by id.
  const auto upgrade = [](const char* id) { return SavedDataTUType(SavedDataTUCategory::UPGRADE, id); };
  EXPECT_EQ(data.inventory.GetCount(SavedDataTUType::LEVEL_IDX), 0);
  EXPECT_EQ(data.inventory.GetCount(upgrade("fireRate")), 0);
  EXPECT_EQ(data.inventory.GetCount(upgrade("damage")), 0);
  EXPECT_EQ(data.inventory.GetCount(SavedDataTUType::CURRENCY), 0);
  EXPECT_EQ(data.inventory.GetCount(SavedDataTUType::BEST_SCORE_DEFAULT), 0);
  EXPECT_EQ(data.inventory.GetCount(upgrade("spare")), 2);
  EXPECT_FALSE(data.vibrationEnabled);
  const std::string file = (dir.path() / "save.json").string();
  // The short text counts warnings over all keys: five, so the valid "spare" entry causes none.
  EXPECT_EQ(logs.countContaining(": inventory key "), 5);
  EXPECT_EQ(logs.countContaining(file + R"(: inventory key {"type":11,"id":""} has the negative count -4, read as 0)"),
            1);
  EXPECT_EQ(logs.countContaining(file + R"(: inventory key {"type":20,"id":"damage"} has the negative count )"
                                        "-9223372036854775808, read as 0"),
            1);
  EXPECT_TRUE(keptCopies().empty()) << "not damage: the file is read";
}

// A save written by a newer build, or with harmless differences, keeps the player's level.
TEST_F(SavedDataTest, ASaveFromANewerBuildKeepsTheProgress) {
  // The differences are an unknown member, a whole number written as 3.0 and a null id. All three
  // files also leave out audioEnabled, which must not count as damage either.
  const char* cases[] = {
      R"({"version":2,"inventory":{"keys":[{"type":11,"id":""}],"values":[3]},"vibrationEnabled":false})",
      R"({"inventory":{"keys":[{"type":11,"id":""}],"values":[3.0]},"vibrationEnabled":false})",
      R"({"inventory":{"keys":[{"type":11,"id":null}],"values":[3]},"vibrationEnabled":false})",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    dir.write("save.json", text);
    ::SavedData& data = controller().SavedData();
    EXPECT_EQ(data.inventory.GetCount(SavedDataTUType::LEVEL_IDX), 3);
    EXPECT_FALSE(data.vibrationEnabled);
    // Loading must not rewrite a file it could read, so even the unknown version member stays on
    // disk.
    EXPECT_EQ(fileText(), text);
  }
}

TEST_F(SavedDataTest, ResetDataWritesTheInitialFile) {
  SavedDataController& run = controller();
  run.SavedData().inventory.AddReward(SavedDataTUType::CURRENCY, 30);
  run.SavedData().vibrationEnabled = false;
  // Saving the changed data first gives the last check its meaning: the file then differs from the
  // initial text, and only a write by ResetData can bring it back.
  run.SaveData();
  run.ResetData();
  EXPECT_EQ(run.SavedData().inventory.GetCount(SavedDataTUType::CURRENCY), 0);
  EXPECT_EQ(fileText(), kInitialFile);
}

TEST_F(SavedDataTest, ContentAuthorsTheFileNameAndSaveListeners) {
  // The scene is read from this separate folder, while saves still go to the data folder set in
  // the fixture.
  testing_support::TempDir content;
  content.write("scenes/s.json", R"({"scene": [{"name": "Data", "components": [
      {"type": "SavedDataController", "dataPath": "progress.json",
       "onStoredPlayerDataUpdated": [{"target": "#mirror", "call": "ResetData"}]}]},
      {"name": "Mirror", "components": [{"type": "SavedDataController", "id": "mirror", "dataPath": "mirror.json"}]}]})");
  engine::ContentLibrary library(content.path());
  auto roots = library.loadScene("scenes/s.json", *scene);
  // Saving the first controller writes progress.json and fires its listener, which finds the
  // second controller by the id "mirror" and calls ResetData on it, writing mirror.json.
  roots.at(0)->getComponent<SavedDataController>()->SaveData();
  EXPECT_EQ(engine::readFile(dir.path() / "progress.json"), kInitialFile);
  EXPECT_EQ(engine::readFile(dir.path() / "mirror.json"), kInitialFile) << "the authored listener ran";
  // Both controllers have an authored dataPath, so the default name must not appear on disk.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "save.json"));
}

}  // namespace
