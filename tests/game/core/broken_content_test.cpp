// Broken content is refused while the game scene loads, before any frame runs: one line
// naming the file, the field and the reason. Each case copies the shipped content into a
// temporary folder and breaks one thing in it.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/audio/clip_synth.h"
#include "engine/core/content.h"
#include "engine/render/primitives.h"
#include "engine/system/application.h"
#include "game/saved_data/saved_data_controller.h"
#include "tests/harness/harness.h"

namespace {

using engine::Json;
namespace fs = std::filesystem;

// The stream closes when the function returns, so the text is on disk before the content is
// loaded. An existing file is replaced as a whole.
void writeText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::trunc);
  out << text;
}

// The first component of `type` in a scene or template node tree.
Json* componentOf(Json& node, const std::string& type) {
  // An array is searched in order and the first match wins. The result points into the tree that
  // was passed in, so a caller edits the document in place; it is null when nothing matches.
  if (node.is_array()) {
    for (Json& child : node)
      if (Json* found = componentOf(child, type)) return found;
    return nullptr;
  }
  if (!node.is_object()) return nullptr;
  // The node's own components come before those of its children. Nodes pulled in through an
  // "instance" entry are not followed, so a component that lives in another template has to be
  // edited in that template's file.
  if (node.contains("components"))
    for (Json& c : node["components"])
      if (c["type"] == type) return &c;
  for (const char* key : {"scene", "template", "children"})
    if (node.contains(key))
      if (Json* found = componentOf(node[key], type)) return found;
  return nullptr;
}

using Breakage = std::function<void(const fs::path& root)>;

// Rewrites one JSON file of the folder.
Breakage editJson(const std::string& file, std::function<void(Json&)> change) {
  // File name and change are captured by value, because the returned function runs later, in the
  // loop over the cases, when the arguments given here are gone.
  return [file, change](const fs::path& root) {
    std::ifstream in(root / file);
    Json json = Json::parse(in);
    // The file is closed for reading before the same path is opened again and truncated.
    in.close();
    change(json);
    writeText(root / file, json.dump(2));
  };
}

// Sets a field of the first component of `type` in one file.
Breakage setField(const std::string& file, const std::string& type, const std::string& field, Json value) {
  // The file must contain a component of this type, since the result of componentOf is
  // dereferenced without a check. The field is added if it was absent and replaced as a whole if
  // it was there.
  return editJson(file, [type, field, value](Json& j) { (*componentOf(j, type))[field] = value; });
}

class BrokenContentTest : public testing_support::SceneTest {
 protected:
  // The tests break a copy, so the shipped folder stays as it is for the next test.
  BrokenContentTest() { fs::copy(testing_support::contentRoot(), content.path(), fs::copy_options::recursive); }
  // The error of loading the game scene with everything it references.
  std::string loadError() {
    // A new library for each call, so that nothing loaded for an earlier case can stand in for a
    // file that has been broken since.
    engine::ContentLibrary library(content.path());
    engine::registerBuiltinMeshes(library);
    engine::registerBuiltinClips(library);
    try {
      library.load("scenes/game.json");
    } catch (const engine::ContentError& e) {
      return e.what();
    }
    return "no error";
  }
  testing_support::TempDir content;
  // A second folder next to the content, for the case in which a link leads out of the content
  // root.
  testing_support::TempDir outside;
};

// The control for the cases below: the untouched copy loads without an error, so an error there
// comes from the one thing that was broken.
TEST_F(BrokenContentTest, TheShippedContentLoads) { EXPECT_EQ(loadError(), "no error"); }

TEST_F(BrokenContentTest, EachBrokenFolderIsRefusedWithOneLineNamingFileFieldAndReason) {
  const std::string core = "defs/core.json";
  const std::string meta = "defs/meta.json";
  const std::string game = "scenes/game.json";
  // The place of the controller as an error spells it: an index path through the scene tree, then
  // the component type and the names of the objects down to it. Moving the controller within the
  // scene file changes this text.
  const std::string controller = "scene[0].children[0].components[0](CoreController on 'Game/CoreController')";
  // The third key, index 2, steps back from time 1 to 0.5, which is why the expected error names
  // keys[2].
  const Json unsorted = Json::parse(R"({"keys": [{"time": 0}, {"time": 1}, {"time": 0.5}]})");
  struct Case {
    Breakage breakage;
    std::string expected;
  };
  // Each case pairs an edit with a part of the message it must cause. The text is matched as a
  // substring, so some entries leave out the file and the path in front of the field. Numbers are
  // tried on both sides of their limits: too large for a float, as 1e39, or readable but beyond
  // what the field allows, as 1e30 for springForce.
  const std::vector<Case> cases = {
      {editJson(core, [](Json& d) { d["levels"] = Json::array(); }), "defs/core.json: levels: must not be empty"},
      {editJson(core, [](Json& d) { d["sections"] = Json::array(); }),
       "defs/core.json: sections: must not be empty: levels[1] draws its sections from it"},
      {editJson(core, [](Json& d) { d["arenas"] = Json::array(); }), "defs/core.json: arenas: must not be empty"},
      {editJson(core, [](Json& d) { d["arenas"][1] = nullptr; }), "defs/core.json: arenas: entry [1] is not set"},
      {editJson(core,
                [](Json& d) { d["levels"][1]["randomDiffPool"] = Json::parse(R"([{"element": 1, "weight": -3}])"); }),
       "defs/core.json: levels[1].randomDiffPool: weights add up to -3, below -1"},
      {editJson(core,
                [](Json& d) {
                  // The first and last section go as well, so that together with a count of 0
                  // nothing is left for the level to generate.
                  d.erase("initialSection");
                  d.erase("finalSection");
                  d["levels"][2]["sectionCount"] = 0;
                }),
       "defs/core.json: levels[2].sectionCount: the level generates no section"},
      {editJson(core, [](Json& d) { d["levels"][0]["sectionCount"] = 1000000000; }),
       "defs/core.json: levels[0].sectionCount: 1000000000 sections is more than the 1000 a level may have"},
      {editJson(core, [](Json& d) { d["levels"][0]["sectionCount"] = -2; }),
       "defs/core.json: levels[0].sectionCount: must not be negative, got -2"},
      {editJson(core, [](Json& d) { d["player"].erase("prefab"); }),
       "defs/core.json: player.prefab: a required reference is not set"},
      {editJson(core, [](Json& d) { d["sectionTransitionDuration"] = -1; }),
       "defs/core.json: sectionTransitionDuration: must not be negative, got -1.0"},
      {editJson(core, [](Json& d) { d["weaponDef"]["cooldown"] = -0.25; }),
       "defs/core.json: weaponDef.cooldown: must not be negative, got -0.25"},
      {editJson(game, [](Json& s) { componentOf(s, "CoreController")->erase("swarmManager"); }),
       game + ": " + controller + ".swarmManager: a required reference is not set"},
      {editJson(game, [](Json& s) { componentOf(s, "CoreController")->erase("def"); }),
       game + ": " + controller + ".def: a required reference is not set"},
      {editJson(game, [](Json& s) { componentOf(s, "CoreDefProvider")->erase("coreDef"); }),
       game + ": scene[0].components[0](CoreDefProvider on 'Game').coreDef: a required reference is not set"},
      {setField("templates/shapes/line.json", "SwarmGroup", "initCount", -1),
       "templates/shapes/line.json: template.children[0].components[0](SwarmGroup on 'Line/Group0').initCount: "
       "must not be negative, got -1"},
      {setField("templates/spawners/spawner.json", "SwarmSpawner", "spawnDelay", -3),
       "spawnDelay: must not be negative, got -3.0"},
      {setField("templates/shapes/line.json", "MoveToTarget", "lateralSpeedCurve", Json::parse(R"({"keys": []})")),
       "templates/shapes/line.json: template.components[1](MoveToTarget).lateralSpeedCurve.keys: a curve needs at "
       "least one key"},
      {setField("templates/shapes/line.json", "MoveToTarget", "lateralSpeedCurve", unsorted),
       "lateralSpeedCurve.keys[2].time: keys must be in time order: 0.5 comes after 1.0"},
      {editJson("templates/player.json",
                [](Json& t) {
                  // The player template becomes a child of itself. Expanding it would never end,
                  // so the loader has to notice the cycle while it reads.
                  t["template"]["children"].push_back({{"instance", "templates/player.json"}});
                }),
       "instance: template 'templates/player.json' contains itself"},
      {editJson(core, [](Json& d) { d["swarmDef"].erase("elemPrefab"); }),
       "defs/core.json: swarmDef.elemPrefab: a required reference is not set"},
      {editJson(core, [](Json& d) { d["swarmDef"]["initSpeed"] = 1e39; }),
       "defs/core.json: swarmDef.initSpeed: number 1e+39 is out of range"},
      {editJson(core, [](Json& d) { d["player"]["startY"] = -1e300; }),
       "defs/core.json: player.startY: number -1e+300 is out of range"},
      {editJson(core, [](Json& d) { d["swarmDef"]["springForce"] = 1e30; }),
       "defs/core.json: swarmDef.springForce: 1e+30 is beyond the limit of 2500 (either sign)"},
      {editJson(core, [](Json& d) { d["swarmDef"]["dampForce"] = -400; }),
       "defs/core.json: swarmDef.dampForce: -400 is beyond the limit of 50"},
      {editJson(core, [](Json& d) { d["player"]["autoRotateFindRadius"] = 1e9; }),
       "defs/core.json: player.autoRotateFindRadius: 1e+09 is more than the 1000 the automatic turn "
       "searches"},
      {editJson("templates/shapes/snake.json",
                [](Json& t) { (*componentOf(t, "FollowerExact"))["conf"]["waypointMinDist"] = 0; }),
       ".conf.waypointMinDist: must be greater than 0, got 0"},
      {editJson("templates/shapes/snake.json",
                [](Json& t) { (*componentOf(t, "Snake"))["followerConf"]["waypointMinDist"] = -0.04; }),
       "(Snake on 'Snake/Body').followerConf.waypointMinDist: must be greater than 0, got -0.04"},
      {editJson(meta, [](Json& d) { d["upgrades"][0]["prices"] = Json::array(); }),
       "defs/meta.json: upgrades[0].prices: must not be empty"},
      {editJson(meta, [](Json& d) { d["upgrades"][1]["prices"][2] = -5; }),
       "defs/meta.json: upgrades[1].prices[2]: must be greater than 0, got -5"},
      {editJson(meta, [](Json& d) { d["upgrades"][1]["prices"][0] = 0; }),
       "defs/meta.json: upgrades[1].prices[0]: must be greater than 0, got 0"},
      {editJson(meta, [](Json& d) { d["upgrades"][0]["effectPerLevel"] = -0.2; }),
       "defs/meta.json: upgrades[0].effectPerLevel: must be greater than 0 and at most 100, got -0.2"},
      {editJson(meta, [](Json& d) { d["upgrades"][0]["effectPerLevel"] = 1e39; }),
       "defs/meta.json: upgrades[0].effectPerLevel: number 1e+39 is out of range"},
      {editJson(meta, [](Json& d) { d["upgrades"][1]["id"] = d["upgrades"][0]["id"]; }),
       "' is already the id of upgrades[0]"},
      {[](const fs::path& root) {
         // The brackets balance, so the text is well formed and its depth is the one thing wrong
         // with it.
         writeText(root / "defs/meta.json", std::string(60000, '[') + std::string(60000, ']'));
       },
       "defs/meta.json: not valid JSON: nested deeper than 256 levels"},
      {[this](const fs::path& root) {
         // The file moves out and a link takes its place, with the same bytes behind it. The path
         // still looks as if it lay inside the content folder; the escape shows only once the link
         // is resolved. Outside is a member of the fixture, hence the captured this.
         fs::copy_file(root / "sections/line.json", outside.path() / "line.json");
         fs::remove(root / "sections/line.json");
         fs::create_symlink(outside.path() / "line.json", root / "sections/line.json");
       },
       "defs/core.json: sections[0]: content path 'sections/line.json' resolves outside the content folder"},
  };
  // Both folders are emptied before each case, so edits never add up and an error belongs to its
  // own case. The outside folder has to be made again by hand because copy_file does not create
  // it, whereas the recursive copy recreates the content folder.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    fs::remove_all(content.path());
    fs::remove_all(outside.path());
    fs::create_directories(outside.path());
    fs::copy(testing_support::contentRoot(), content.path(), fs::copy_options::recursive);
    cases[i].breakage(content.path());
    const std::string error = loadError();
    EXPECT_NE(error.find(cases[i].expected), std::string::npos) << "case " << i << ": " << error;
    // An error must stay on one line, even where it passes on the message of the JSON parser.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

// Saves are read through the same JSON reader: too deep a file, or a key category beyond
// its 32 bits, is a damaged save, never a crash or another key.
TEST_F(BrokenContentTest, ADeepOrWideSaveIsRefusedLikeAnyDamagedFile) {
  struct Case {
    std::string text;
    std::string reason;
  };
  // The second text is valid JSON with a type of 4294967307, which is 2^32 + 11. Cut down to 32
  // bits it would turn into 11 and its count of 77 would land under that key, so the reader has to
  // refuse the number before narrowing it.
  const Case cases[] = {
      {std::string(60000, '[') + std::string(60000, ']'), "not valid JSON: nested deeper than 256 levels"},
      {R"({"inventory":{"keys":[{"type":4294967307,"id":""}],"values":[77]},"vibrationEnabled":true,)"
       R"("audioEnabled":true})",
       "value 4294967307 is out of range"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir data;
    engine::ApplicationConfig config;
    config.dataDir = data.path();
    // The data folder has to be set and the save written before the component exists, because no
    // frame runs between adding it and reading its data.
    engine::Application::configure(config);
    data.write("save.json", c.text);
    // Clears what the previous case logged, so that the count of 1 below is this case's own line.
    logs.clear();
    auto* saved = create("SavedData")->addComponent<SavedDataController>();
    // A refused save leaves an empty inventory, so the count is 0 and nothing of the damaged file
    // shows through.
    EXPECT_EQ(saved->SavedData().inventory.GetCount(SavedDataTUType::LEVEL_IDX), 0);
    EXPECT_EQ(logs.countContaining(c.reason), 1) << c.reason;
  }
}

}  // namespace
