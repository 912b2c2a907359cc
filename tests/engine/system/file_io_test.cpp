// Data file reads and writes: what is not a regular file is refused without waiting on it,
// a file read whole is bounded, the temporary of a crash-safe write never follows what is
// already there, and pruning kept-aside copies touches nothing but the copies.
#include "engine/system/file_io.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "tests/harness/harness.h"

namespace {

namespace fs = std::filesystem;

// Each case pairs a name with a fragment of the reason it must give, and an empty fragment marks a
// read that must succeed. The limit passed below is 64 bytes.
TEST(FileIoTest, ReadingWholeRefusesWhatIsNotASmallRegularFile) {
  testing_support::TempDir dir;
  dir.write("small.json", "{}");
  // At 65 bytes this is one past the limit, the smallest size that has to be refused.
  dir.write("large.json", std::string(65, 'x'));
  // Nothing ever opens the other end of this FIFO. A plain blocking open for reading would hang
  // the test here rather than fail it.
  ASSERT_EQ(mkfifo((dir.path() / "fifo.json").c_str(), 0600), 0);
  fs::create_directory(dir.path() / "folder.json");
  fs::create_symlink(dir.path() / "small.json", dir.path() / "link.json");
  const std::pair<const char*, const char*> cases[] = {
      {"small.json", ""},
      {"link.json", ""},  // a link to a regular file reads as the file
      {"fifo.json", "not a file"},
      {"folder.json", "not a file"},
      {"large.json", "larger than 64 bytes"},
      {"missing.json", "No such file"},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    std::string reason;
    // The reason is a fresh string for each case, so finding it empty after a good read shows that
    // success reports nothing.
    const auto text = engine::readRegularFile(dir.path() / name, 64, reason);
    if (*expected == '\0') {
      EXPECT_EQ(text, "{}");
      EXPECT_EQ(reason, "");
    } else {
      EXPECT_FALSE(text);
      // The fragment may sit anywhere in the reason, which leaves the surrounding wording free to
      // change.
      EXPECT_NE(reason.find(expected), std::string::npos) << reason;
    }
  }
}

// Opening a FIFO for writing normally blocks until a reader arrives, and none does here. An append
// returns an empty string on success and otherwise the path followed by what was wrong.
TEST(FileIoTest, AppendingRefusesAFifoWithoutWaitingForAReader) {
  testing_support::TempDir dir;
  const fs::path fifo = dir.path() / "events.jsonl";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(engine::appendToFile(fifo, "line\n"), fifo.string() + ": not a file");
  const fs::path file = dir.path() / "log.jsonl";
  EXPECT_EQ(engine::appendToFile(file, "a\n"), "");
  // The first append had to create the file, while this one must add after the bytes already
  // there.
  EXPECT_EQ(engine::appendToFile(file, "b\n"), "");
  EXPECT_EQ(engine::readFile(file), "a\nb\n");
}

// Whatever NAME.tmp already is, the write replaces NAME with a regular file and leaves what
// a link pointed at as it was.
TEST(FileIoTest, AnExistingTemporaryIsNeverFollowedNorTruncated) {
  const char* cases[] = {"link to a file", "dangling link", "stale write"};
  for (const char* name : cases) {
    SCOPED_TRACE(name);
    // Each case gets its own folder, so a save or target left by the previous case cannot satisfy
    // or spoil the checks.
    testing_support::TempDir dir;
    const fs::path save = dir.path() / "save.json";
    const fs::path tmp = dir.path() / "save.json.tmp";
    const fs::path target = dir.path() / "elsewhere" / "victim.txt";
    dir.write("save.json", "old");
    if (std::string(name) == "stale write") {
      dir.write("save.json.tmp", "half");
    } else {
      if (std::string(name) == "link to a file") dir.write("elsewhere/victim.txt", "keep");
      // The folder is made for the dangling link too. Without it, a write that followed the link
      // would fail for want of a folder instead of creating victim.txt, and the last check would
      // have nothing to catch.
      fs::create_directories(target.parent_path());
      fs::create_symlink(target, tmp);
    }
    EXPECT_EQ(engine::writeFileAtomic(save, "new"), "");
    // symlink_status looks at the entry itself. If the link had been renamed over the save, a
    // check that follows links could still report a regular file.
    EXPECT_EQ(fs::symlink_status(save).type(), fs::file_type::regular);
    EXPECT_EQ(engine::readFile(save), "new");
    // A dangling link counts as missing when it is followed, so the entry's own status is what
    // proves the temporary is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
    if (std::string(name) == "link to a file")
      EXPECT_EQ(engine::readFile(target), "keep");
    else
      EXPECT_FALSE(fs::exists(target));
  }
}

TEST(FileIoTest, ACrashSafeWriteMakesItsFolderAndNamesWhatFailed) {
  testing_support::TempDir dir;
  const fs::path nested = dir.path() / "a" / "b" / "save.json";
  EXPECT_EQ(engine::writeFileAtomic(nested, "new"), "");
  EXPECT_EQ(engine::readFile(nested), "new");
  // The second write meets folders and a save that already exist, and must replace the content
  // rather than refuse.
  EXPECT_EQ(engine::writeFileAtomic(nested, "newer"), "");
  EXPECT_EQ(engine::readFile(nested), "newer");

  // A regular file standing where a parent folder is needed makes creating the temporary fail, and
  // the message names the temporary rather than the save.
  dir.write("file", "x");
  const fs::path underAFile = dir.path() / "file" / "save.json";
  EXPECT_EQ(engine::writeFileAtomic(underAFile, "new"),
            "cannot create " + underAFile.string() + ".tmp: Not a directory");
  // A folder that is not empty cannot be replaced by a file. The temporary beside it can still be
  // created, so this fails at the later step, and the cleanup of folder.tmp is what gets tested.
  dir.write("folder/inside", "x");
  const fs::path aFolder = dir.path() / "folder";
  EXPECT_TRUE(engine::writeFileAtomic(aFolder, "new").starts_with("cannot replace " + aFolder.string() + ": "));
  EXPECT_FALSE(fs::exists(dir.path() / "folder.tmp")) << "a failed write leaves no temporary";
  EXPECT_EQ(engine::readFile(dir.path() / "folder" / "inside"), "x");
}

// Six older copies plus the new one make seven. Five are kept, so the two stamped 000001Z, plain
// and with -2, are removed, and 000002Z to 000005Z stay beside the new copy.
TEST(FileIoTest, PruningRemovesOnlyTheOldestRegularCopiesNamedAsKeptAside) {
  testing_support::TempDir dir;
  const fs::path save = dir.path() / "save.json";
  const std::string prefix = "save.json.bad-";
  // Five copies from earlier runs; the oldest is the one that goes.
  for (int second = 1; second <= 5; ++second)
    dir.write(prefix + "20000101T00000" + std::to_string(second) + "Z", "copy");
  // A numbered suffix from -2 up is part of a copy's name, so this one shares the oldest second
  // and is pruned too.
  dir.write(prefix + "20000101T000001Z-2", "copy");
  // Not copies, or not files: they stay and take no place.
  const std::vector<std::string> others = {prefix + "0-notes.txt", prefix + "zzzz", prefix + "20000101T000000Z-01",
                                           prefix + "20000101T000000Z-1", prefix + "20000101T000000"};
  // Several of these carry a stamp older than every real copy. Were a suffix of -1 or -01, or a
  // missing Z, accepted as a copy's name, they would be the first to go.
  for (const std::string& name : others) dir.write(name, "mine");
  // The name is a valid copy's name with the oldest date of all, so just its being a folder keeps
  // it.
  fs::create_directory(dir.path() / (prefix + "19990101T000000Z"));
  dir.write("notes.txt", "mine");
  // The link leads to a regular file, so a check that followed it would take the link for a copy
  // and prune it.
  fs::create_symlink(dir.path() / "notes.txt", dir.path() / (prefix + "19990101T000001Z"));
  dir.write("save.json", "damaged");

  std::string reason;
  const auto copy = engine::keepAside(save, reason);
  // The copy's path is dereferenced below, so the test has to stop here if there is none.
  ASSERT_TRUE(copy) << reason;

  std::set<std::string> left;
  // Directory iteration has no fixed order, so the names are gathered in a set before comparing.
  for (const auto& entry : fs::directory_iterator(dir.path())) left.insert(entry.path().filename().string());
  std::set<std::string> expected(others.begin(), others.end());
  for (const char* name : {"20000101T000002Z", "20000101T000003Z", "20000101T000004Z", "20000101T000005Z",
                           "19990101T000000Z", "19990101T000001Z"})
    expected.insert(prefix + name);
  expected.insert("notes.txt");
  // The new copy's name is not known beforehand, so it is taken from the result. There is no
  // save.json among the expected names, because keeping it aside moves it away.
  expected.insert(copy->filename().string());
  EXPECT_EQ(left, expected);
  EXPECT_EQ(engine::readFile(*copy), "damaged");
}

}  // namespace
