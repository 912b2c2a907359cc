// The executable on broken content: one line naming the file, the field and the reason,
// exit status 1, and the player's saved file untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/app/run_process.h"
#include "tests/harness/harness.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A file that is missing or cannot be opened reads as an empty string, so a deleted save fails the
// final comparison instead of throwing.
std::string readText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The whole text is read before the file is truncated for writing. Ordered JSON keeps the keys in
// their order, so the change is the only difference in content.
void editJson(const fs::path& file, const std::function<void(Json&)>& change) {
  Json json = Json::parse(readText(file));
  change(json);
  std::ofstream(file, std::ios::trunc) << json.dump(2);
}

TEST(BrokenContentProcessTest, RefusedAtStartWithOneLineAndTheSaveUntouched) {
  // Compared byte for byte at the end, so even a rewrite with equal values but other spacing would
  // fail.
  const std::string save =
      R"({"inventory":{"keys":[{"type":11,"id":""}],"values":[7]},"vibrationEnabled":true,"audioEnabled":true})";
  struct Case {
    std::function<void(const fs::path&)> breakage;
    std::string line;
  };
  const Case cases[] = {
      {[](const fs::path& root) { editJson(root / "defs/core.json", [](Json& d) { d["levels"] = Json::array(); }); },
       "swarm-arena: defs/core.json: levels: must not be empty\n"},
      {[](const fs::path& root) {
         // Erases one reference from the component that the expected message locates by the same
         // indices.
         editJson(root / "scenes/game.json",
                  [](Json& s) { s["scene"][0]["children"][0]["components"][0].erase("swarmManager"); });
       },
       "swarm-arena: scenes/game.json: scene[0].children[0].components[0](CoreController on 'Game/CoreController')"
       ".swarmManager: a required reference is not set\n"},
      {[](const fs::path& root) {
         // The first 256 brackets, at offsets 0 to 255, are within the limit; the next one, at
         // offset 256, is the one reported.
         std::ofstream(root / "defs/meta.json", std::ios::trunc) << std::string(60000, '[') << std::string(60000, ']');
       },
       "swarm-arena: defs/meta.json: not valid JSON: nested deeper than 256 levels at byte 256\n"},
  };
  for (const Case& c : cases) {
    // Fresh folders for each case keep one breakage from leaking into the next and leave the real
    // content unmodified.
    testing_support::TempDir content, data;
    fs::copy(testing_support::contentRoot(), content.path(), fs::copy_options::recursive);
    c.breakage(content.path());
    data.write("save.json", save);
    // The frame limit ends the run even if the broken content were accepted, so the test fails on
    // the exit status instead of hanging.
    const auto r = testing_support::runGame(
        {"--headless", "--frames", "30", "--content", content.path().string(), "--data-dir", data.path().string()});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
    EXPECT_EQ(readText(data.path() / "save.json"), save);
  }
}

}  // namespace
