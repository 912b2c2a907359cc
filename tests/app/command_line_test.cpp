// The executable's command line: help, version, one-line reasons for bad values, a bounded
// headless run with its report and summary, and runs refused for a bad script or content.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/level_print.h"
#include "engine/system/file_io.h"

#include "tests/app/run_process.h"
#include "tests/harness/harness.h"

namespace {

using testing_support::runGame;

TEST(CommandLineTest, HelpAndVersionExitZero) {
  auto help = runGame({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--headless"), std::string::npos);
  auto version = runGame({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // The version output is compared whole, so an extra line or a missing final newline fails, while
  // the help text only has to mention one option and can otherwise be reworded.
  EXPECT_EQ(version.output, std::string("swarm-arena ") + SA_VERSION + "\n");
}

TEST(CommandLineTest, BadOptionsExitTwoWithOneLine) {
  // Each entry is a complete command line with one reason to be refused: a malformed or
  // out-of-range value, an option without the one it depends on, or two that exclude each other.
  // For example, 2147483648 is one more than a 32-bit int holds. Where SA_EXECUTABLE stands as a
  // file argument, it is a path that exists, so the refusal has to come from the combination or
  // from the file's contents, not from a missing file.
  const std::vector<std::vector<std::string>> cases = {
      {"--frames", "abc"},
      {"--frames", "0"},
      {"--seconds", "-1"},
      {"--bogus"},
      {"--content", "/nonexistent/folder"},
      {"--input", "/nonexistent/file.json"},
      {"--screenshot-frame", "3"},
      {"--print-level", "-1", "--seed", "1"},
      {"--print-level", "two", "--seed", "1"},
      {"--print-level", "3"},
      {"--print-level", "1", "--seed", "x"},
      {"--seed", "1.5"},
      {"--seed", "2147483648"},
      {"--balance", "3-1"},
      {"--balance", "a-b"},
      {"--balance", "1-"},
      {"--balance", "0-1", "--runs", "0"},
      {"--runs", "3"},
      {"--balance-chart", "x.png"},
      {"--balance", "0-0", "--print-level", "0", "--seed", "1"},
      {"--seconds", "0x10"},
      {"--frames", "0x10"},
      {"--seconds", "inf"},
      {"--headless", "--screenshot", "shot.png"},
      {"--balance", "0-0", "--screenshot", "shot.png"},
      {"--data-dir", ""},
      {"--report", ""},
      {"--balance", "0-0", "--report", "r.json"},
      {"--balance", "0-0", "--frames", "10"},
      {"--balance", "0-0", "--data-dir", "data"},
      {"--balance", "0-0", "--autoplay"},
      {"--balance", "0-0", "--input", SA_EXECUTABLE},
      {"--frame-time", "0"},
      {"--frame-time", "1/0"},
      {"--frame-time", "2"},
      {"--frame-time", "1/60s"},
      {"--replay", "/nonexistent/run.json"},
      {"--replay", SA_EXECUTABLE, "--autoplay"},
      {"--replay", SA_EXECUTABLE, "--seed", "3"},
      {"--replay", SA_EXECUTABLE, "--record", "again.json"},
      {"--record", "run.json", "--balance", "0-0"},
      {"--headless", "--replay", SA_EXECUTABLE},  // not a record
  };
  for (const auto& args : cases) {
    auto r = runGame(args);
    EXPECT_EQ(r.exitCode, 2) << args[0] << " " << args.back();
    // Exactly one newline in the captured output: a usage text printed after the reason, or a
    // second warning, would fail the case.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
}

TEST(CommandLineTest, HeadlessRunWritesItsReport) {
  testing_support::TempDir dir;
  const auto report = (dir.path() / "report.json").string();
  auto r = runGame({"--headless", "--frames", "30", "--data-dir", (dir.path() / "data").string(), "--report", report},
                   {"SDL_AUDIODRIVER=dummy"});
  // This has to stop the test, because the parse below throws when the report is absent or
  // incomplete.
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(report);
  const auto json = nlohmann::json::parse(in);
  EXPECT_EQ(json["frames"], 30);
  // 30 frames give 0.5 s, so a headless frame lasts 1/60 s whatever the machine's speed; the
  // tolerance allows for rounding in the summed time.
  EXPECT_NEAR(json["gameTime"].get<double>(), 0.5, 1e-6);
  EXPECT_TRUE(json["events"].is_array());
  EXPECT_TRUE(json["final"].is_object());
}

// A run without --seed writes the seed it drew in its report; the same seed replays the run,
// and runs left to draw their own differ.
TEST(CommandLineTest, ARunReplaysFromTheSeedOfItsReport) {
  testing_support::TempDir dir;
  // Plays 40 s with the given extra arguments and returns the report. Each name gets its own data
  // folder, since a save left by one run would change the start of the next and spoil the
  // comparison. A report that does not parse comes back as a discarded value instead of throwing,
  // which the caller's check for "seed" turns into a plain failure.
  const auto play = [&](const std::string& name, const std::vector<std::string>& seed) {
    std::vector<std::string> args = {"--headless", "--autoplay",
                                     "--bot",      "human",
                                     "--seconds",  "40",
                                     "--data-dir", (dir.path() / name).string(),
                                     "--report",   (dir.path() / (name + ".json")).string()};
    args.insert(args.end(), seed.begin(), seed.end());
    const auto r = runGame(args, {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(dir.path() / (name + ".json"));
    return nlohmann::json::parse(in, nullptr, false);
  };
  const auto drawn = play("drawn", {});
  ASSERT_TRUE(drawn.contains("seed")) << drawn.dump().substr(0, 200);
  const auto replayed = play("replayed", {"--seed", std::to_string(drawn["seed"].get<int>())});
  // The whole reports are compared, so the final state and the times have to match as well as the
  // events. The seed matches too, because the replay was given the one drawn.
  EXPECT_EQ(replayed, drawn);
  const auto other = play("other", {});
  EXPECT_NE(other["seed"], drawn["seed"]);
  EXPECT_NE(other["events"], drawn["events"]) << "a run without --seed has its own variety";
}

// A report is output, not a save: a symlink is followed, a FIFO is written, and a missing
// folder is an error.
TEST(CommandLineTest, TheReportIsWrittenToThePathAsItIs) {
  testing_support::TempDir dir;
  const auto run = [&](const std::filesystem::path& report) {
    return runGame(
        {"--headless", "--frames", "2", "--data-dir", (dir.path() / "data").string(), "--report", report.string()},
        {"SDL_AUDIODRIVER=dummy"});
  };
  // Parsing without exceptions lets leftover or empty text count as "no report". The discarded
  // check comes first because only a parsed value can be indexed, and the 2 has to agree with the
  // --frames that run passes.
  const auto isReport = [](const std::string& text) {
    const auto json = nlohmann::json::parse(text, nullptr, false);
    return !json.is_discarded() && json["frames"] == 2;
  };

  // The old text is not valid JSON, so isReport accepts this file only once the run has replaced
  // its contents.
  dir.write("elsewhere/report.json", "old");
  const auto link = dir.path() / "link.json";
  std::filesystem::create_symlink(dir.path() / "elsewhere/report.json", link);
  auto r = run(link);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // Writing a temporary file and renaming it over the path would replace the link itself and leave
  // the target old; this check and the next catch both halves of that.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(isReport(engine::readFile(dir.path() / "elsewhere/report.json").value_or(""))) << "written through";

  const auto fifo = dir.path() / "report.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO to read blocks until a writer opens it, and the other way round, so the reader
  // needs a thread of its own, started before the run.
  std::thread reader([&] { received = engine::readFile(fifo).value_or(""); });
  r = run(fifo);
  // Unblocks the reader should the run have failed before opening the FIFO.
  if (const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
  // The thread writes received, so it may be read only after the join.
  reader.join();
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(isReport(received)) << received;

  r = run(dir.path() / "missing/report.json");
  // Exit code 1 marks a run that failed, where 2 marks refused options: the path is only found
  // unusable when the report is written. The missing folder must not be created on the way.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("cannot write the report"), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

// The summary line and --print-level show the level as index + 1, and as the HUD does at the
// last index.
TEST(CommandLineTest, TheShownLevelIsExactUpToTheLastIndex) {
  // Adding 1 to the largest index would overflow, so it is shown as the maximum itself, the same
  // text as the index just below it. Negative indices follow the plain rule: -1 shows 0, and the
  // smallest value shows one more than itself.
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "1"},
      {41, "42"},
      {std::numeric_limits<std::int64_t>::max() - 1, "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {-1, "0"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775807"},
  };
  for (const auto& [index, shown] : cases) EXPECT_EQ(shownLevel(index), shown) << index;
}

TEST(CommandLineTest, ABadInputScriptStopsTheRunNamingTheFileAndTheEvent) {
  testing_support::TempDir dir;
  // The touch up gives x but no y. The script file exists and is valid JSON, so the options are
  // accepted and the fault is found while reading its events, which are numbered from 0.
  dir.write("script.json", R"({"events": [{"time": 1, "touch": "up", "x": 0.5}]})");
  const std::string script = (dir.path() / "script.json").string();
  auto r = runGame({"--headless", "--frames", "2", "--data-dir", dir.path().string(), "--input", script});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find(script + ": event 0: touch up needs numeric"), std::string::npos) << r.output;
}

TEST(CommandLineTest, BalanceExitsNonZeroWhenNoRunCouldPlay) {
  testing_support::TempDir dir;
  // The only scene names a component type that does not exist, so the single run asked for (level
  // 0, one run) cannot load, leaving nothing to report on.
  dir.write("content/scenes/game.json", R"({"scene": [{"components": [{"type": "NoSuchComponent"}]}]})");
  auto r = runGame({"--balance", "0-0", "--runs", "1", "--content", (dir.path() / "content").string(),
                    "--balance-chart", (dir.path() / "chart.png").string()});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("no run could play"), std::string::npos) << r.output;
}

// The same level index and seed give the same sections and arena; another seed, another level.
TEST(CommandLineTest, PrintLevelIsReproducibleFromItsSeed) {
  const auto print = [](const std::string& level, const std::string& seed) {
    auto r = runGame({"--print-level", level, "--seed", seed});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
  };
  const std::string first = print("4", "1234");
  EXPECT_EQ(first, print("4", "1234"));
  EXPECT_NE(first, print("4", "99"));
  // Searching backwards from position 0 can match only at the start, so this is a starts-with
  // test. The line shows both numberings: index 4 is level 5 to the player.
  EXPECT_EQ(first.rfind("level 4 (shown as level 5), seed 1234: levels[", 0), 0u) << first;
  EXPECT_NE(first.find("\nsection 0 sections/initial.json "), std::string::npos) << first;
  EXPECT_NE(first.find("\narena arenas/"), std::string::npos) << first;
  // The header, one line per section of the header's count (initial and final included),
  // and the arena.
  const std::size_t count = first.find("], ");
  ASSERT_NE(count, std::string::npos) << first;
  // Skips the three characters of "], " to reach the section count, where stoi stops at the first
  // character that is not a digit. With a count of 7, the output must have 9 lines: the header, 7
  // sections and the arena.
  const int sections = std::stoi(first.substr(count + 3));
  EXPECT_GE(sections, 3) << first;
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), sections + 2) << first;
}

// The summary tells attempts from revives: a revive continues its game, and the game over
// it answers is no loss. A hard level for the human bot loses and revives within the run.
TEST(CommandLineTest, TheSummaryCountsAttemptsWinsLossesAndRevivesApart) {
  testing_support::TempDir dir;
  dir.write("data/save.json", R"({"inventory":{"keys":[{"type":11,"id":""}],"values":[40]}})");
  const auto report = (dir.path() / "report.json").string();
  const auto r = runGame({"--headless", "--autoplay", "--bot", "human", "--seconds", "200", "--seed", "5", "--data-dir",
                          (dir.path() / "data").string(), "--report", report},
                         {"SDL_AUDIODRIVER=dummy"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(report);
  const auto json = nlohmann::json::parse(in);
  std::map<std::string, int> events;
  for (const auto& e : json["events"]) ++events[e["event"].get<std::string>()];
  // Without a revive the subtractions below would take away 0, and the test would pass even if the
  // summary mixed revives with attempts.
  ASSERT_GT(events["onRevive"], 0) << "the run shows no revive";
  // A revive raises onGameStarted again and follows an onGameOver, so it is taken off both counts.
  // With 3 started, 2 over and 1 revive, the summary must say 2 games started, 1 lost and 1
  // revive. Events that never came count as 0, as the map creates missing entries.
  const std::string expected = "games started " + std::to_string(events["onGameStarted"] - events["onRevive"]) +
                               ", won " + std::to_string(events["onGameWon"]) + ", lost " +
                               std::to_string(events["onGameOver"] - events["onRevive"]) + ", revives " +
                               std::to_string(events["onRevive"]) + ";";
  EXPECT_NE(r.output.find(expected), std::string::npos) << expected << "\n" << r.output;
  EXPECT_EQ(events["onWarmup"], events["onGameStarted"] - events["onRevive"]) << "one warm-up per attempt";
}

// A save that cannot be written (the data folder is a file, or the disk is full) lets the
// game play on and keeps the old file whole, but the run says so and fails.
TEST(CommandLineTest, AFailedSaveIsReportedAndTheRunFails) {
  testing_support::TempDir dir;
  // A plain file stands where the data folder should be, so no save can be created beneath it.
  dir.write("file", "not a folder");
  auto r = runGame(
      {"--headless", "--autoplay", "--seconds", "30", "--seed", "3", "--data-dir", (dir.path() / "file").string()},
      {"SDL_AUDIODRIVER=dummy"});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("; the save failed: level "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" are not in the data folder\n"), std::string::npos) << r.output;

  // A full disk: no file may grow (the limit holds for the game this starts).
  const std::string old = R"({"inventory":{"keys":[{"type":11,"id":""}],"values":[0]},"vibrationEnabled":true,)"
                          R"("audioEnabled":true})";
  // Written before the limit below is set, as that limit binds this process too.
  dir.write("data/save.json", old);
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  // Only the soft limit drops to 0; keeping the hard limit lets the test raise it again without
  // privileges.
  const rlimit full{0, limit.rlim_max};
  // Exceeding the file size limit raises SIGXFSZ, which kills a process by default. An ignored
  // signal stays ignored in the program started, so there the write fails with an error the game
  // can report. The signal is ignored before the limit is set and restored after it is lifted, so
  // the limit is never in force with the default action.
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  r = runGame(
      {"--headless", "--autoplay", "--seconds", "30", "--seed", "3", "--data-dir", (dir.path() / "data").string()},
      {"SDL_AUDIODRIVER=dummy"});
  setrlimit(RLIMIT_FSIZE, &limit);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  // Levels are shown as index + 1, so level 2 is index 1: the save that failed held progress
  // beyond the first level.
  EXPECT_NE(r.output.find("; the save failed: level 2,"), std::string::npos) << "a level was won\n" << r.output;
  // The comparison is byte for byte, so a truncated, emptied or missing save fails as surely as a
  // changed one.
  EXPECT_EQ(engine::readFile(dir.path() / "data/save.json"), old);
}

TEST(CommandLineTest, BrokenContentStopsTheGameWithOneLine) {
  testing_support::TempDir dir;
  dir.write("scenes/game.json", R"({"scene": [{"components": [{"type": "NoSuchComponent"}]}]})");
  auto r = runGame({"--headless", "--frames", "5", "--content", dir.path().string()});
  EXPECT_EQ(r.exitCode, 1);
  // The message gives the file relative to the content folder and the component's place by
  // zero-based indices, enough to find it in a large scene.
  EXPECT_NE(r.output.find("scenes/game.json: scene[0].components[0]: unknown component type 'NoSuchComponent'"),
            std::string::npos)
      << r.output;
}

}  // namespace
