/*
 * Turns the command line into an Options value, or into an exit code when the program should stop
 * at once. CLI11 checks texts with the validators at the top and stores most values straight into
 * out; the rules between options are partly its needs and excludes links and partly hand-written
 * tests after the parse. The frame time, the level index and the level range are first kept as
 * text, which goes through the same parse function twice: once in the validator to accept or
 * refuse it, and once at the end to store the number.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <iostream>

#include "engine/compat/charconv.h"

namespace {
// A positive finite decimal number, with a short message instead of the full numeric range.
// Hexadecimal ("0x10"), infinities and surrounding blanks are refused.
const CLI::Validator kPositive(
    [](std::string& text) {
      // An empty return tells CLI11 that the text is accepted; anything else is the error it
      // reports. The other validators here work the same way.
      double value = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      // from_chars stops at the first character it cannot use, so the test on end is what refuses
      // "10s" or "0x10", of which it reads only the leading digits.
      if (error == std::errc() && end == text.data() + text.size() && std::isfinite(value) && value > 0)
        return std::string();
      return "'" + text + "' is not a positive number";
    },
    "POSITIVE");

// Far beyond any authored level, and far from overflowing when a level is shown as index + 1.
constexpr std::int64_t kMaxLevelIndex = 1'000'000'000;
// A balance session is at most this many levels, and this many runs of each.
constexpr std::int64_t kMaxBalanceLevels = 1000;
constexpr long kMaxRuns = 10000;

// Reads a whole text as a level index from 0 to kMaxLevelIndex. Empty text, trailing characters, a
// leading plus, a negative number and a value too big for 64 bits all give nullopt.
std::optional<std::int64_t> parseIndex(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > kMaxLevelIndex)
    return std::nullopt;
  return value;
}

const CLI::Validator kLevelIndex(
    [](std::string& text) {
      if (parseIndex(text)) return std::string();
      return "'" + text + "' is not a level index (0 is the first level, at most 10^9)";
    },
    "LEVEL");

const CLI::Validator kSeed(
    [](std::string& text) {
      // Parsing into an int sets the range: 2147483648 makes from_chars report an error instead of
      // wrapping round.
      int value = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (error == std::errc() && end == text.data() + text.size()) return std::string();
      return "'" + text + "' is not a seed (a whole number from -2147483648 to 2147483647)";
    },
    "SEED");

// An empty path would name no file, or fall back to the player's own data folder.
const CLI::Validator kNotEmpty(
    [](std::string& text) {
      return text.empty() ? std::string("an empty path names no file or folder") : std::string();
    },
    "PATH");

const CLI::Validator kLevelRange(
    [](std::string& text) {
      if (parseLevelRange(text)) return std::string();
      return "'" + text + "' is not a level range FROM-TO (0 is the first level, FROM <= TO, at most " +
             std::to_string(kMaxBalanceLevels) + " levels)";
    },
    "FROM-TO");

const CLI::Validator kFrameTime(
    [](std::string& text) {
      if (parseFrameTime(text)) return std::string();
      return "'" + text + "' is not a frame time (seconds, as 0.02 or 1/60, at most 1)";
    },
    "SECONDS");
}  // namespace

// "1/60" is split at the slash and gives 1.0 / 60, about 0.0167; "0.02" has no slash and is
// divided by 1. Each part must be a positive number in full, so "1/" and "1/2/3" are refused.
std::optional<double> parseFrameTime(const std::string& text) {
  const auto number = [](std::string_view part) -> std::optional<double> {
    double value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc() || end != part.data() + part.size() || !std::isfinite(value) || value <= 0)
      return std::nullopt;
    return value;
  };
  const std::size_t slash = text.find('/');
  const std::string_view all(text);
  // Without a slash the position is npos, and substr then takes the whole text.
  const auto top = number(all.substr(0, slash));
  const auto bottom = slash == std::string::npos ? std::optional<double>(1.0) : number(all.substr(slash + 1));
  if (!top || !bottom) return std::nullopt;
  const double value = *top / *bottom;
  // Checked again after the division, since two valid parts can give 1.5 ("3/2"), or a quotient so
  // small that it becomes 0.
  if (!(value > 0) || value > 1) return std::nullopt;
  return value;
}

// "3-7" gives 3 to 7 and "5" gives 5 to 5. A leading dash leaves the first part empty, so "-3" is
// refused. Both ends count, hence the >= in the test: "0-999" is 1000 levels and passes, "0-1000"
// does not.
std::optional<LevelRange> parseLevelRange(const std::string& text) {
  const std::size_t dash = text.find('-');
  const std::string_view all(text);
  const auto from = parseIndex(all.substr(0, dash));
  const auto to = dash == std::string::npos ? from : parseIndex(all.substr(dash + 1));
  if (!from || !to || *from > *to || *to - *from >= kMaxBalanceLevels) return std::nullopt;
  return LevelRange{*from, *to};
}

std::optional<int> parseOptions(int argc, char** argv, Options& out) {
  CLI::App cli{"Swarm Arena: a first-person swarm shooter", "swarm-arena"};
  cli.set_version_flag("--version", std::string("swarm-arena ") + SA_VERSION);
  cli.add_flag("--headless", out.headless, "No window, no GL, no audio device; each frame is 1/60 s of game time");
  auto* autoplay = cli.add_flag("--autoplay", out.autoplay, "A built-in bot plays the game");
  // No default is stored: an empty bot means that none was asked for, which the --replay test
  // below relies on.
  cli.add_option("--bot", out.bot, "How the bot aims: perfect, or human (the default for --balance)")
      ->check(CLI::IsMember({"perfect", "human"}));
  cli.add_flag("--dev", out.dev, "Developer mode: debug keys and an unlocked debug panel");
  auto* frames = cli.add_option("--frames", out.frames, "Stop after this many frames")->check(kPositive);
  cli.add_option("--seconds", out.seconds,
                 "Stop after this much game time (with --balance: the limit of each run, default 180)")
      ->check(kPositive);
  auto* dataDir = cli.add_option("--data-dir", out.dataDir, "Folder for the saved game, preferences and analytics")
                      ->check(kNotEmpty);
  cli.add_option("--content", out.contentDir, "Content folder")->check(CLI::ExistingDirectory);
  auto* report =
      cli.add_option("--report", out.report, "Write a JSON report of the run to FILE ('-' for standard output)")
          ->check(kNotEmpty);
  auto* input =
      cli.add_option("--input", out.input, "Replay scripted touches and keys from FILE")->check(CLI::ExistingFile);
  auto* shot = cli.add_option("--screenshot", out.screenshot, "Windowed only: write frame N as a PNG to FILE");
  cli.add_option("--screenshot-frame", out.screenshotFrame, "The frame --screenshot writes (default 1)")
      ->check(kPositive)
      ->needs(shot);

  // Kept as text so that an empty string can mean "not given" in the tests after the parse.
  std::string frameTime;
  cli.add_option("--frame-time", frameTime,
                 "Every frame advances this much game time (as 0.02 or 1/60) and none waits for the wall clock, so a "
                 "windowed run shows frame N alike on any machine")
      ->check(kFrameTime);
  cli.add_option("--record", out.record, "Write the run's seed, options and inputs to FILE (JSON), to replay it");
  cli.add_option("--replay", out.replay, "Play the run recorded in FILE again")->check(CLI::ExistingFile);

  std::string printLevel, balance;
  auto* print = cli.add_option("--print-level", printLevel,
                               "Print the sections and the arena of level index L (0 is the first level) and exit")
                    ->check(kLevelIndex);
  auto* seed = cli.add_option("--seed", out.seed,
                              "The run's seed: the same seed replays the same run (default: drawn from the clock "
                              "and written in the report); with --balance, of every run; with --print-level, the "
                              "level seed")
                   ->check(kSeed);
  // The link works one way: --seed can stand alone, but --print-level without it is refused.
  print->needs(seed);
  auto* bal = cli.add_option("--balance", balance,
                             "Play each level index FROM to TO headless with the bot and report win rate, duration "
                             "and score per level")
                  ->check(kLevelRange)
                  ->excludes(print);
  // Each run of a balance plays with its own bot in its own data folder, and reports nothing.
  for (CLI::Option* single : {report, frames, dataDir, autoplay, input}) bal->excludes(single);
  cli.add_option("--runs", out.runs, "Games per level for --balance (default 10)")
      ->check(kPositive)
      ->check(CLI::Range(1L, kMaxRuns))
      ->needs(bal);
  // 0 cannot be typed here; it is the preset value and stands for one game per core.
  cli.add_option("--threads", out.threads, "Games --balance plays at once (default one per core)")
      ->check(CLI::Range(1L, kMaxRuns))
      ->needs(bal);
  cli.add_option("--balance-chart", out.balanceChart, "PNG chart --balance writes (default balance.png)")->needs(bal);
  // Help and version requests are also exceptions derived from ParseError, so their handlers must
  // come first, or both would end as errors with code 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::cout << cli.version() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "swarm-arena: " << e.what() << "\n";
    return 2;
  }
  // Runs without a window draw nothing, so a screenshot could only be skipped.
  if (!out.screenshot.empty() && (out.headless || !balance.empty() || !printLevel.empty())) {
    std::cerr << "swarm-arena: --screenshot needs a windowed run (not --headless, --balance or --print-level)\n";
    return 2;
  }
  // A replay plays the recorded run: the options that steer it come from the record.
  if (!out.replay.empty() &&
      (!out.record.empty() || !out.input.empty() || out.autoplay || !out.bot.empty() || out.seed || out.frames ||
       out.seconds || !frameTime.empty() || !balance.empty() || !printLevel.empty())) {
    // Refused rather than ignored, because replayOptions would overwrite or clear the seed, the
    // bot settings and the run length given here.
    std::cerr << "swarm-arena: --replay takes the run's options from its record (only --headless, --report, "
                 "--data-dir, --content and --screenshot go with it)\n";
    return 2;
  }
  if (!out.record.empty() && (!balance.empty() || !printLevel.empty())) {
    std::cerr << "swarm-arena: --record records a game's run (not --balance or --print-level)\n";
    return 2;
  }
  // The validators have accepted these texts, so each parse here yields a value.
  if (!frameTime.empty()) out.frameTime = parseFrameTime(frameTime);
  if (!printLevel.empty()) out.printLevel = parseIndex(printLevel);
  if (!balance.empty()) out.balance = parseLevelRange(balance);
  return std::nullopt;
}
