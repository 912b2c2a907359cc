// --print-level repeats a warm-up's draws rather than running one, so it must keep to the
// controller's draw order: for levels warmed up by the real CoreController on the shipped
// content, the print of the warm-up's level and seed names the same section templates in the
// same order and the same arena.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/system/application.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/game_object.h"
#include "engine/render/primitives.h"
#include "game/core/arena.h"
#include "game/core/core_controller.h"
#include "game/core/section.h"
#include "tests/app/run_process.h"
#include "tests/harness/harness.h"

namespace {

struct Printed {
  std::vector<std::string> sectionFiles;
  std::string arenaFile;
};

Printed printLevelOf(std::int64_t level, int seed) {
  const auto r = testing_support::runGame({"--print-level", std::to_string(level), "--seed", std::to_string(seed)});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // "section I FILE "NAME" difficulty D" and "arena FILE "NAME"".
  Printed printed;
  std::istringstream in(r.output);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind, file;
    std::size_t index = 0;
    words >> kind;
    if (kind == "section" && words >> index >> file) {
      EXPECT_EQ(index, printed.sectionFiles.size()) << r.output;
      printed.sectionFiles.push_back(file);
    } else if (kind == "arena" && words >> file) {
      printed.arenaFile = file;
    }
  }
  return printed;
}

class LevelPrintTest : public testing_support::SceneTest {
 protected:
  LevelPrintTest() {
    engine::ApplicationConfig config;
    config.dataDir = data.path();
    engine::Application::configure(config);
    engine::registerBuiltinMeshes(library);
    engine::registerBuiltinClips(library);
    library.loadScene("scenes/game.json", *scene);
    core = scene->findObjectOfType<CoreController>();
  }
  // The scene goes before the library its objects were made from.
  ~LevelPrintTest() override { scene.reset(); }

  testing_support::TempDir data;
  engine::ContentLibrary library{testing_support::contentRoot()};
  CoreController* core = nullptr;
};

// One level of each entry of the level list, and one past the end of it. The seeds are the
// ones the controller draws for its warm-ups.
TEST_F(LevelPrintTest, PrintsTheSectionsAndArenaOfTheRealWarmup) {
  ASSERT_NE(core, nullptr);
  step();  // the app's start warms up the saved level first
  for (const std::int64_t level : {0, 2, 5, 9, 14, 30}) {
    int warmups = 0;
    const auto sub = core->onWarmup.subscribe([&] { ++warmups; });
    core->Warmup(level);
    core->onWarmup.unsubscribe(sub);
    ASSERT_EQ(warmups, 1);
    const int seed = core->CurrentSeed();
    SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));

    const auto& sections = core->CurrentLevelPrefabs();
    ASSERT_FALSE(sections.empty());
    ASSERT_NE(core->CurrentSection(), nullptr);
    EXPECT_EQ(core->CurrentSection()->gameObject().name(), sections.front()->gameObject().name());
    ASSERT_NE(core->CurrentArena(), nullptr);

    const Printed printed = printLevelOf(level, seed);
    ASSERT_EQ(printed.sectionFiles.size(), sections.size());
    for (std::size_t i = 0; i < sections.size(); ++i)
      EXPECT_EQ(library.load(printed.sectionFiles[i]), &sections[i]->gameObject())
          << "section " << i << ": printed " << printed.sectionFiles[i] << ", warm-up has "
          << sections[i]->gameObject().name();
    ASSERT_FALSE(printed.arenaFile.empty());
    const auto* arena = dynamic_cast<engine::GameObject*>(library.load(printed.arenaFile));
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->name(), core->CurrentArena()->gameObject().name());
  }
}

}  // namespace
