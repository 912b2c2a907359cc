#include "app/options.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace {
// A positive number, with a short message instead of the full numeric range.
const CLI::Validator kPositive(
    [](std::string& text) {
      try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        if (used == text.size() && value > 0) return std::string();
      } catch (const std::exception&) {
      }
      return "'" + text + "' is not a positive number";
    },
    "POSITIVE");
}  // namespace

std::optional<int> parseOptions(int argc, char** argv, Options& out) {
  CLI::App cli{"Swarm Arena: a first-person swarm shooter", "swarm-arena"};
  cli.set_version_flag("--version", std::string("swarm-arena ") + SA_VERSION);
  cli.add_flag("--headless", out.headless, "No window, no GL, no audio device; each frame is 1/60 s of game time");
  cli.add_flag("--autoplay", out.autoplay, "A built-in bot plays the game");
  cli.add_flag("--dev", out.dev, "Developer mode: debug keys and an unlocked debug panel");
  cli.add_option("--frames", out.frames, "Stop after this many frames")->check(kPositive);
  cli.add_option("--seconds", out.seconds, "Stop after this much game time")->check(kPositive);
  cli.add_option("--data-dir", out.dataDir, "Folder for the saved game, preferences and analytics");
  cli.add_option("--content", out.contentDir, "Content folder")->check(CLI::ExistingDirectory);
  cli.add_option("--report", out.report, "Write a JSON report of the run to FILE ('-' for standard output)");
  cli.add_option("--input", out.input, "Replay scripted touches and keys from FILE")->check(CLI::ExistingFile);
  auto* shot = cli.add_option("--screenshot", out.screenshot, "Windowed only: write frame N as a PNG to FILE");
  cli.add_option("--screenshot-frame", out.screenshotFrame, "The frame --screenshot writes (default 1)")
      ->check(kPositive)
      ->needs(shot);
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
  return std::nullopt;
}
