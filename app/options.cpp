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
      double value = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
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
      int value = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (error == std::errc() && end == text.data() + text.size()) return std::string();
      return "'" + text + "' is not a seed (a whole number from -2147483648 to 2147483647)";
    },
    "SEED");

const CLI::Validator kLevelRange(
    [](std::string& text) {
      if (parseLevelRange(text)) return std::string();
      return "'" + text + "' is not a level range FROM-TO (0 is the first level, FROM <= TO, at most " +
             std::to_string(kMaxBalanceLevels) + " levels)";
    },
    "FROM-TO");
}  // namespace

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
  cli.add_flag("--autoplay", out.autoplay, "A built-in bot plays the game");
  cli.add_option("--bot", out.bot, "How the bot aims: perfect, or human (the default for --balance)")
      ->check(CLI::IsMember({"perfect", "human"}));
  cli.add_flag("--dev", out.dev, "Developer mode: debug keys and an unlocked debug panel");
  cli.add_option("--frames", out.frames, "Stop after this many frames")->check(kPositive);
  cli.add_option("--seconds", out.seconds,
                 "Stop after this much game time (with --balance: the limit of each run, default 180)")
      ->check(kPositive);
  cli.add_option("--data-dir", out.dataDir, "Folder for the saved game, preferences and analytics");
  cli.add_option("--content", out.contentDir, "Content folder")->check(CLI::ExistingDirectory);
  cli.add_option("--report", out.report, "Write a JSON report of the run to FILE ('-' for standard output)");
  cli.add_option("--input", out.input, "Replay scripted touches and keys from FILE")->check(CLI::ExistingFile);
  auto* shot = cli.add_option("--screenshot", out.screenshot, "Windowed only: write frame N as a PNG to FILE");
  cli.add_option("--screenshot-frame", out.screenshotFrame, "The frame --screenshot writes (default 1)")
      ->check(kPositive)
      ->needs(shot);

  std::string printLevel, balance;
  auto* print = cli.add_option("--print-level", printLevel,
                               "Print the sections and the arena of level index L (0 is the first level) and exit")
                    ->check(kLevelIndex);
  auto* seed = cli.add_option("--seed", out.seed,
                              "The run's seed: the same seed replays the same run (default: drawn from the clock "
                              "and written in the report); with --balance, of every run; with --print-level, the "
                              "level seed")
                   ->check(kSeed);
  print->needs(seed);
  auto* bal = cli.add_option("--balance", balance,
                             "Play each level index FROM to TO headless with the bot and report win rate, duration "
                             "and score per level")
                  ->check(kLevelRange)
                  ->excludes(print);
  cli.add_option("--runs", out.runs, "Games per level for --balance (default 10)")
      ->check(kPositive)
      ->check(CLI::Range(1L, kMaxRuns))
      ->needs(bal);
  cli.add_option("--threads", out.threads, "Games --balance plays at once (default one per core)")
      ->check(CLI::Range(1L, kMaxRuns))
      ->needs(bal);
  cli.add_option("--balance-chart", out.balanceChart, "PNG chart --balance writes (default balance.png)")->needs(bal);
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
  if (!printLevel.empty()) out.printLevel = parseIndex(printLevel);
  if (!balance.empty()) out.balance = parseLevelRange(balance);
  return std::nullopt;
}
