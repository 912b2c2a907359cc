// Persistent data files through the saved-data controller: first run, damaged files and
// files from other builds, failed and interrupted writes, and the save event.
#include "toolkit/persistence/saved_data_controller.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/system/application.h"
#include "engine/system/file_io.h"
#include "tests/harness/harness.h"
#include "toolkit/inventory/inventory.h"
#include "toolkit/inventory/tu_type_str_id.h"
#include "toolkit/persistence/persitant_data_utils.h"

namespace {

using engine::LogLevel;
using VORN::OndraToolkit::PersitantDataUtils;

// The value 2 is part of the stored format: it appears as "type":2 in the file texts below, so
// changing it breaks them.
enum class Kind : std::int32_t { COIN = 2 };
struct Key : VORN::OndraToolkit::Inventory::TUTypeStrId<Kind> {
  using TUTypeStrId::TUTypeStrId;
};
struct Counts : VORN::OndraToolkit::Inventory::Inventory<Key> {};

struct Base {
  int version = 1;
};
// The default name "constructed" differs from the controller's "initial", which lets a test tell a
// loaded object with no name in its file from freshly filled data.
struct Progress : Base {
  Counts counts;
  std::string name = "constructed";
};

// The names given here are the JSON keys, and their order is the order in the file. The tests
// compare whole file texts, so renaming or reordering a field means changing the expected strings
// too.
const engine::Reflect<Key> reflectKey{"PersistenceTestKey",
                                      [](auto& r) { r.field("type", &Key::type).field("id", &Key::id); }};
const engine::Reflect<Counts> reflectCounts{"PersistenceTestCounts", [](auto& r) { Counts::ReflectFields(r); }};
const engine::Reflect<Base> reflectBase{"PersistenceTestBase", [](auto& r) { r.field("version", &Base::version); }};
const engine::Reflect<Progress, Base> reflectProgress{
    "PersistenceTestProgress", [](auto& r) { r.field("counts", &Progress::counts).field("name", &Progress::name); }};

class ProgressController : public VORN::OndraToolkit::SavedDataController<Progress> {
 protected:
  // Runs when there is no usable file, so "initial" in a result means the data was not loaded from
  // disk.
  void FillInitialData(Progress& initialData) override { initialData.name = "initial"; }
};

const Key coin{Kind::COIN, ""};
// Compared character for character with what a save writes, hence no spaces or line breaks.
const std::string kInitialFile = R"({"version":1,"counts":{"keys":[],"values":[]},"name":"initial"})";
const std::string kPlayedFile =
    R"({"version":1,"counts":{"keys":[{"type":2,"id":""}],"values":[120]},"name":"played"})";

// Gives each test its own data folder and hands out controllers that share one file but not their
// memory. Data seen by a second controller must therefore have travelled through the disk.
class SavedDataControllerTest : public testing_support::SceneTest {
 protected:
  SavedDataControllerTest() { useDataDir(dir.path()); }

  // The data folder is global to the application, so pointing it elsewhere affects controllers
  // that are used afterwards. It is static because it touches no fixture state, and one test calls
  // it again for each case.
  static void useDataDir(const std::filesystem::path& folder) {
    engine::ApplicationConfig config;
    config.dataDir = folder;
    engine::Application::configure(config);
  }
  // The kept-aside copies of a damaged file, NAME.bad-<time>.
  static std::vector<std::filesystem::path> keptCopies(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> copies;
    // The rfind from position 0 is a starts-with test: data.json.bad-1 counts, while data.json and
    // data.json.tmp do not. The folder has to exist, as the iterator throws otherwise.
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
      if (entry.path().filename().string().rfind(path.filename().string() + ".bad-", 0) == 0)
        copies.push_back(entry.path());
    return copies;
  }

  // A fresh controller stands for a new run of the application.
  ProgressController& controller() {
    auto* c = create("SavedData")->addComponent<ProgressController>();
    // Set before the first read, since nothing is loaded until SavedData is called.
    c->dataPath = "progress/data.json";
    return *c;
  }
  std::filesystem::path file() const { return dir.path() / "progress" / "data.json"; }
  // The marker keeps an absent file apart from an empty one, which would read as an empty string.
  std::string fileText() const { return engine::readFile(file()).value_or("<missing>"); }

  testing_support::TempDir dir;
};

TEST_F(SavedDataControllerTest, FirstRunWritesInitialDataThatTheNextRunReads) {
  ProgressController& first = controller();
  EXPECT_FALSE(std::filesystem::exists(file())) << "nothing is loaded before the first read";
  EXPECT_EQ(first.SavedData().name, "initial");
  EXPECT_TRUE(logs.contains(LogLevel::Info, "Loading " + dir.path().string() + "/progress/data.json"));
  EXPECT_EQ(fileText(), kInitialFile) << "base fields first, compact, declaration order";

  first.SavedData().counts.AddReward(coin, 120);
  first.SavedData().name = "played";
  EXPECT_EQ(fileText(), kInitialFile) << "changes stay in memory until saved";
  // One save moves the file from the initial text to the played one, with both the count and the
  // name changed in memory beforehand.
  first.SaveData();
  EXPECT_EQ(fileText(), kPlayedFile);
  // Saves go through a .tmp file beside the real one, which must be gone after a successful save.
  EXPECT_FALSE(std::filesystem::exists(file().string() + ".tmp"));

  ProgressController& next = controller();
  EXPECT_EQ(next.SavedData().name, "played");
  EXPECT_EQ(next.SavedData().counts.GetCount(coin), 120);
  for (const engine::LogRecord& r : logs.records()) EXPECT_NE(r.level, LogLevel::Error) << r.message;

  // ResetData replaces the object in memory and writes the file at once, with no SaveData call in
  // between.
  next.ResetData();
  EXPECT_EQ(next.SavedData().name, "initial");
  EXPECT_EQ(fileText(), kInitialFile);
}

TEST_F(SavedDataControllerTest, DamagedFilesAreKeptAsideUnderTheirOwnNamesAndReplacedByInitialData) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // a fragment of the one error line
  };
  // The rows fail at different stages: parsing, the kind of a value, the rules of the key and
  // value lists, and the limits on depth and size. The truncated text ends right after "type":2,
  // and 17u << 20 is 17825792 bytes, just over the limit of 16777216.
  const Case cases[] = {
      {"not JSON", "level=3", "parse error"},
      {"empty", "", "parse error"},
      {"whitespace only", " \n\t ", "parse error"},
      {"truncated", kPlayedFile.substr(0, 40), "parse error"},
      {"not an object", "[1,2]", "expected an object"},
      {"wrong field kind", R"({"name":5})", "expected a string"},
      {"fractional count", R"({"counts":{"keys":[{"type":2,"id":""}],"values":[2.5]}})", "expected an integer"},
      {"mismatched counts",
       R"({"counts":{"keys":[{"type":2,"id":""},{"type":2,"id":"a"},{"type":2,"id":"b"}],"values":[1,2]}})",
       "there are 3 keys and 2 values after deserialization. Make sure that both key and value types are "
       "serializable."},
      {"duplicate key", R"({"counts":{"keys":[{"type":2,"id":""},{"type":2,"id":""}],"values":[1,2]}})",
       "the key at position 1 is already in the dictionary after deserialization"},
      {"nested 60,000 deep", R"({"counts":)" + std::string(60000, '[') + std::string(60000, ']') + "}",
       "nested deeper than"},
      {"larger than any save", std::string(17u << 20, ' '), "larger than 16777216 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps copies from earlier rows out of the count of one below. The
    // log is cleared for the same reason, as exactly two lines are expected.
    testing_support::TempDir data;
    useDataDir(data.path());
    logs.clear();
    data.write("progress/data.json", c.text);
    ProgressController& run = controller();
    EXPECT_EQ(run.SavedData().name, "initial");
    // Nothing read before the error may leak into the result: the duplicate-key row holds a valid
    // first entry, yet the count must be 0.
    EXPECT_EQ(run.SavedData().counts.Count(), 0u);
    EXPECT_EQ(engine::readFile(data.path() / "progress/data.json"), kInitialFile);
    const auto copies = keptCopies(data.path() / "progress/data.json");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(engine::readFile(copies[0]), c.text) << "the damaged file is kept aside";
    ASSERT_EQ(logs.records().size(), 2u) << "the loading line and one line about the damage";
    // Record 0 is the loading line, so the damage report is record 1. It has to name the file, the
    // cause and the place of the copy.
    const engine::LogRecord& line = logs.records()[1];
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.message.find("Cannot load " + (data.path() / "progress/data.json").string()), std::string::npos);
    EXPECT_NE(line.message.find(c.error), std::string::npos) << line.message;
    EXPECT_NE(line.message.find("kept as " + copies[0].string()), std::string::npos) << line.message;
  }
}

// A file written by a newer build, or edited by hand, keeps the player's progress.
TEST_F(SavedDataControllerTest, HarmlessDifferencesLoadTheFileAsItIs) {
  // Both 120.0 and 1.2e2 are whole numbers and load as 120, unlike the 2.5 refused above. A null
  // or absent id matches the coin key, whose id is empty.
  const std::pair<const char*, std::string> cases[] = {
      {"unknown field", R"({"version":2,"build":"9.1","counts":{"keys":[{"type":2,"id":""}],"values":[120]}})"},
      {"unknown nested field", R"({"counts":{"keys":[{"type":2,"id":"","tint":[1,0]}],"values":[120],"v":1}})"},
      {"integral float count", R"({"counts":{"keys":[{"type":2,"id":""}],"values":[120.0]}})"},
      {"null id", R"({"counts":{"keys":[{"type":2,"id":null}],"values":[120]}})"},
      {"absent id", R"({"counts":{"keys":[{"type":2}],"values":[120]}})"},
      {"null member", R"({"name":null,"counts":{"keys":[{"type":2,"id":""}],"values":[1.2e2]}})"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    logs.clear();
    dir.write("progress/data.json", text);
    ProgressController& run = controller();
    EXPECT_EQ(run.SavedData().counts.GetCount(coin), 120);
    // Where the file gives no name, or null, the constructed default stays. FillInitialData is not
    // applied to a file that loads, or this would read "initial".
    EXPECT_EQ(run.SavedData().name, "constructed");
    EXPECT_EQ(fileText(), text) << "a file that loads is not rewritten";
    EXPECT_TRUE(keptCopies(file()).empty());
    for (const engine::LogRecord& r : logs.records()) EXPECT_NE(r.level, LogLevel::Error) << r.message;
  }
}

TEST_F(SavedDataControllerTest, EveryDamagedStartKeepsItsOwnCopyUpToTheBound) {
  // Two starts more than the bound, so the copies of the first two texts must be dropped and the
  // rest must remain.
  const std::size_t starts = engine::kKeptDamagedCopies + 2;
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < starts; ++i) {
    texts.push_back("damaged " + std::to_string(i));
    dir.write("progress/data.json", texts.back());
    // The first read finds the damage, moves the file aside and writes initial data, which the
    // next round then overwrites with new damaged text.
    controller().SavedData();
  }
  std::vector<std::string> kept;
  for (const auto& copy : keptCopies(file())) kept.push_back(engine::readFile(copy).value_or(""));
  // A folder is listed in no fixed order, so the texts are sorted before comparing. This matches
  // their numeric order as long as the numbers have the same count of digits.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, std::vector<std::string>(texts.end() - engine::kKeptDamagedCopies, texts.end()))
      << "the newest copies stay, none written over another";
}

// The copy's name would be too long for the file system, so the file cannot be moved.
TEST_F(SavedDataControllerTest, ADamagedFileThatCannotBeKeptAsideIsNeverWrittenOver) {
  // With the common limit of 255 bytes, 245 characters make a valid name, but adding ".bad-" takes
  // it to 250 and leaves too little room for the time. The 249 characters with ".tmp" still fit,
  // so an ordinary save would not be stopped by the name.
  const std::string name(245, 'p');
  dir.write(name, "{\"name\":");
  // Built by hand because controller() sets its own path.
  auto* run = create("SavedData")->addComponent<ProgressController>();
  run->dataPath = name;
  EXPECT_EQ(run->SavedData().name, "initial") << "play goes on with initial data";
  ASSERT_EQ(logs.countContaining("not written over"), 1);
  EXPECT_NE(logs.records().back().message.find(dir.path().string() + "/" + name), std::string::npos);
  run->SavedData().name = "played";
  // Both a save and a reset must leave the damaged file as it was. Neither repeats the message, so
  // its count stays at 1.
  run->SaveData();
  run->ResetData();
  EXPECT_EQ(engine::readFile(dir.path() / name), "{\"name\":");
  EXPECT_EQ(logs.countContaining("not written over"), 1);
}

TEST_F(SavedDataControllerTest, StaleTemporaryFileIsIgnoredAndReplaced) {
  dir.write("progress/data.json", kPlayedFile);
  dir.write("progress/data.json.tmp", R"({"name":"half)");
  ProgressController& run = controller();
  // Reading "played" shows that the half-written temporary file is not consulted on load. The save
  // that follows writes over it and leaves none behind.
  EXPECT_EQ(run.SavedData().name, "played");
  run.SaveData();
  EXPECT_EQ(fileText(), kPlayedFile);
  EXPECT_FALSE(std::filesystem::exists(file().string() + ".tmp"));
}

TEST_F(SavedDataControllerTest, FailedWriteKeepsThePreviousFileAndTheNextSaveTriesAgain) {
  dir.write("progress/data.json", kPlayedFile);
  // A folder in the place of the temporary file makes the write fail before the real file is
  // touched.
  std::filesystem::create_directories(file().string() + ".tmp");  // the write cannot create its file
  ProgressController& run = controller();
  run.SavedData().name = "changed";
  run.SaveData();
  EXPECT_EQ(logs.countContaining("cannot create"), 1);
  EXPECT_EQ(fileText(), kPlayedFile);
  EXPECT_EQ(run.SavedData().name, "changed") << "the object in memory stays current";
  // A new controller reads from the disk, so it sees the old name while run still holds "changed".
  EXPECT_EQ(controller().SavedData().name, "played") << "the previous file still loads";

  // Clears the first obstacle, so that the next failure comes from turning the object into JSON
  // and not from the file system.
  std::filesystem::remove(file().string() + ".tmp");
  run.SavedData().name = "\xff";  // not UTF-8: cannot be written as JSON
  run.SaveData();
  EXPECT_EQ(fileText(), kPlayedFile);
  EXPECT_EQ(logs.countContaining("UTF-8"), 1);
  run.SavedData().name = "changed";
  // The third save succeeds on the same controller, so neither earlier failure has blocked it from
  // writing.
  run.SaveData();
  EXPECT_EQ(controller().SavedData().name, "changed");
  EXPECT_EQ(logs.countContaining("cannot create"), 1);
}

TEST_F(SavedDataControllerTest, SaveEventComesBeforeTheWriteAndItsErrorsDoNotStopIt) {
  ProgressController& run = controller();
  // The first read creates the initial file, giving the listener below something to find.
  run.SavedData();
  std::vector<std::string> seen;
  // The listener reads the file while the event is running, which records whether the write had
  // happened by then.
  run.onStoredPlayerDataUpdated.subscribe([&] { seen.push_back(fileText()); });
  // This listener throws after the first one has run. The error must end up in the log while
  // SaveData goes on to write the file.
  run.onStoredPlayerDataUpdated.subscribe([] { throw std::runtime_error("listener failed"); });
  run.SavedData().name = "played";
  run.SavedData().counts.AddReward(coin, 120);
  run.SaveData();
  EXPECT_EQ(seen, std::vector<std::string>{kInitialFile}) << "raised before the file is written";
  EXPECT_TRUE(logs.contains(LogLevel::Error, "listener failed"));
  EXPECT_EQ(fileText(), kPlayedFile);
}

TEST_F(SavedDataControllerTest, SaveOnAFreshControllerLoadsFirst) {
  dir.write("progress/data.json", kPlayedFile);
  // No read comes before this save. If SaveData wrote without loading, the stored "played" would
  // be replaced by data that never came from the file.
  controller().SaveData();
  EXPECT_EQ(fileText(), kPlayedFile) << "saving before any read keeps the stored data";
}

TEST_F(SavedDataControllerTest, RemoveData) {
  EXPECT_EQ(PersitantDataUtils::GetFullPersitantPath("a/b.json"), dir.path().string() + "/a/b.json");
  // Removing a file that does not exist is a quiet no-op, checked through the empty log.
  PersitantDataUtils::RemoveData("progress/data.json");
  EXPECT_TRUE(logs.records().empty()) << "no file, nothing to do";
  dir.write("progress/data.json", kPlayedFile);
  PersitantDataUtils::RemoveData("progress/data.json");
  EXPECT_FALSE(std::filesystem::exists(file()));
}

// Kills a process that keeps saving, at random moments, many times: the file that remains
// always loads as one of the two complete versions.
TEST_F(SavedDataControllerTest, KilledWhileSavingLeavesAWholeFile) {
  // The two versions differ greatly in size, and b alone has a count of 7, so a cut or mixed file
  // would match neither.
  Progress a, b;
  a.name = "a";
  b.name = std::string(20000, 'b');
  b.counts.AddReward(coin, 7);
  // Written before the first fork, so a complete file exists even if the child is killed before it
  // saves anything.
  PersitantDataUtils::SaveData("kill.json", a);
  // The fixed seed repeats the same delays on each run with the same library, though where the
  // kill lands still depends on scheduling.
  std::mt19937 rng(12345);
  for (int round = 0; round < 25; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child loops until it is killed and must not return: it would run the rest of the test
      // and the fixture's cleanup, which belong to the parent.
      for (;;) {
        PersitantDataUtils::SaveData("kill.json", b);
        PersitantDataUtils::SaveData("kill.json", a);
      }
    }
    // Waits between 0 and 20 ms, so that kills can fall at different points of a save.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng)));
    kill(child, SIGKILL);
    // Waits until the child is really gone, so that it cannot still be writing during the load,
    // and leaves no zombie process.
    waitpid(child, nullptr, 0);
    std::optional<Progress> loaded;
    // LoadData must find a file that reads without error in every round. The next check then
    // accepts either complete version, since both are valid outcomes.
    ASSERT_TRUE(PersitantDataUtils::LoadData("kill.json", loaded)) << "round " << round;
    EXPECT_TRUE(loaded->name == a.name || (loaded->name == b.name && loaded->counts.GetCount(coin) == 7));
  }
}

}  // namespace
