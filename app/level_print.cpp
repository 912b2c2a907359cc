/*
 * Regenerates one level from an index and a seed and prints its definition entry, sections and
 * arena without stepping the scene. printLevel opens a session with the bot and the input script
 * switched off, repeats the draws with a generator of its own, then maps the chosen templates back
 * to their content files through findTemplateFiles and describe. The result goes to the given
 * stream and problems go to standard error, so the output can be piped. A scene without a usable
 * definition, or an exception on the way, gives exit code 1.
 */
#include "app/level_print.h"

#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/session.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/core/arena.h"
#include "game/core/core_controller.h"
#include "game/core/core_def.h"
#include "game/core/level_generator.h"
#include "game/core/section.h"
#include "toolkit/random/random_extensions.h"

namespace {

using TemplateFiles = std::map<const engine::GameObject*, std::string>;

// Checks the shape at each level before going deeper, so JSON that failed to parse, or that has no
// template object with a component array, is simply not a match.
bool isTemplateOf(const nlohmann::json& file, const char* rootType) {
  const auto root = file.find("template");
  if (root == file.end() || !root->is_object()) return false;
  const auto components = root->find("components");
  if (components == root->end() || !components->is_array()) return false;
  for (const auto& c : *components)
    if (c.is_object() && c.value("type", "") == rootType) return true;
  return false;
}

// The content file of every section and arena template, so the printed names are the
// references a level definition uses (e.g. in forcedSections).
TemplateFiles findTemplateFiles(engine::ContentLibrary& content) {
  TemplateFiles files;
  const std::filesystem::path& root = content.root();
  std::error_code ec;
  // The error_code forms keep a directory that cannot be read from throwing: the walk ends there
  // and the files found so far are kept.
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    std::ifstream in(it->path());
    // With exceptions off, malformed JSON gives a discarded value, which isTemplateOf refuses.
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (!isTemplateOf(json, "Section") && !isTemplateOf(json, "Arena")) continue;
    const std::string path = it->path().lexically_relative(root).generic_string();
    try {
      // The map is keyed by address, so describe finds a file only for the very object load
      // returned here, not for an equal copy.
      if (auto* go = dynamic_cast<engine::GameObject*>(content.load(path))) files[go] = path;
    } catch (const std::exception&) {
      // A broken template nobody references does not stop the print; it simply has no file.
    }
  }
  return files;
}

// A template that is not in the map is printed by its quoted name alone.
std::string describe(const engine::Component& templ, const TemplateFiles& files) {
  const auto it = files.find(&templ.gameObject());
  const std::string name = "\"" + templ.gameObject().name() + "\"";
  return it == files.end() ? name : it->second + " " + name;
}

// Game log lines stay off standard output; warnings and errors of the generation go to
// standard error, since they tell the maker about a broken definition.
class LogToStderr {
 public:
  LogToStderr() {
    engine::setConsoleLogging(false);
    sink_ = engine::addLogSink([](const engine::LogRecord& r) {
      if (r.level != engine::LogLevel::Info) std::cerr << "swarm-arena: " << r.message << "\n";
    });
  }
  // Console logging is switched on again whatever its state was before this object.
  ~LogToStderr() {
    engine::removeLogSink(sink_);
    engine::setConsoleLogging(true);
  }

 private:
  int sink_ = 0;
};

}  // namespace

int printLevel(const Options& options, std::ostream& out) {
  // Both optionals must be set. main comes here only with printLevel set, and parseOptions makes
  // --print-level require --seed.
  const std::int64_t levelIdx = *options.printLevel;
  const int seed = *options.seed;
  // Created before the session opens, so that messages logged while loading are redirected too.
  LogToStderr logs;
  Options quiet = options;
  quiet.autoplay = false;
  quiet.input.clear();
  configureApplication(quiet);
  std::string error;
  std::unique_ptr<Session> session = openSession(quiet, error);
  CoreController* core = session ? session->scene.findObjectOfType<CoreController>(true) : nullptr;
  if (!session || !core || !core->def) {
    // The error text belongs to a failed openSession; when a session exists, the missing
    // controller or definition is the reason.
    std::cerr << "swarm-arena: " << (session ? "the game scene has no CoreController with a CoreDef" : error) << "\n";
    return 1;
  }
  const CoreDef& def = *core->def;
  try {
    // The same draws, in the same order, as a warm-up: the sections, then the arena.
    VORN::OndraToolkit::SeededRandom random(seed);
    LevelGenerator::SectionList sections;
    LevelGenerator::GenerateLevel(def, levelIdx, random, nullptr, sections);
    const engine::Ref<Arena>& arena = VORN::OndraToolkit::RandomExtensions::ListElem(random, def.arenas);

    const LevelDef& level = def.GetLevel(levelIdx);
    const TemplateFiles files = findTemplateFiles(session->content);
    // The pointer difference gives the entry's position in def.levels, which holds only because
    // GetLevel returns a reference into that vector. A copy would make the number meaningless.
    out << "level " << levelIdx << " (shown as level " << shownLevel(levelIdx) << "), seed " << seed << ": levels["
        << (&level - def.levels.data()) << "], " << sections.size() << " sections"
        << (level.forcedSections.empty() ? "" : ", middle forced by the definition") << "\n";
    for (std::size_t i = 0; i < sections.size(); ++i) {
      const Section& s = *sections[i];
      out << "section " << i << " " << describe(s, files) << " difficulty " << s.difficulty;
      // Position and identity are both tested, so the initial template turning up again in the
      // middle is not marked. A single section can carry both marks.
      if (i == 0 && sections[i] == def.initialSection) out << " (initial)";
      if (i + 1 == sections.size() && sections[i] == def.finalSection) out << " (final)";
      out << "\n";
    }
    out << "arena " << describe(*arena, files) << "\n";
  } catch (const std::exception& e) {
    std::cerr << "swarm-arena: cannot generate level " << levelIdx << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
