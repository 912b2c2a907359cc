// The victory screen's report of the level on the shipped scene: kills, accuracy, play time
// and the stars, which are saved per level with the progress and never lowered.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/system/file_io.h"
#include "game/combat/hit_target.h"
#include "game/combat/player.h"
#include "game/combat/weapon.h"
#include "game/core/level_stats.h"
#include "game/saved_data/saved_data_inventory.h"
#include "game/swarm/swarm_elem.h"
#include "game/swarm/swarm_manager.h"
#include "tests/game/ui/ui_screens_fixture.h"

namespace {

class VictoryStatsTest : public UIScreensTest {
 protected:
  // The stars of a level index as the file on disk holds them (0 when the key is not there).
  std::int64_t savedStars(std::int64_t levelIdx) const {
    const auto text = engine::readFile(data.path() / "save.json");
    if (!text) return -1;
    const auto json = nlohmann::json::parse(*text);
    const auto& keys = json["inventory"]["keys"];
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i]["type"] == static_cast<int>(SavedDataTUCategory::LEVEL_STARS) &&
          keys[i]["id"] == std::to_string(levelIdx))
        return json["inventory"]["values"][i].get<std::int64_t>();
    return 0;
  }
  int starsShown() const {
    int shownStars = 0;
    for (const char* slot : {"Star0/Won", "Star1/Won", "Star2/Won"})
      shownStars += ui(std::string("Screens/Victory/") + slot).activeInHierarchy() ? 1 : 0;
    return shownStars;
  }
};

TEST(LevelStatsTest, StarsAreTheAuthoredThresholdsMetInOrder) {
  const std::vector<StarDef> stars = {{0, false}, {0, true}, {0.6f, true}};
  struct Case {
    int shots, hits;
    bool revived;
    int expected;
  };
  const Case cases[] = {
      {10, 6, false, 3},  // on the accuracy threshold
      {10, 5, false, 2},  // under it
      {10, 9, true, 1},   // the revive stops at the second star, whatever follows
      {0, 0, false, 2},   // no shot: accuracy 0
  };
  for (const Case& c : cases) {
    LevelStats s;
    s.shots = c.shots;
    s.hits = c.hits;
    s.revived = c.revived;
    EXPECT_EQ(s.Stars(stars), c.expected) << c.hits << "/" << c.shots << (c.revived ? " revived" : "");
  }
  LevelStats any;
  EXPECT_EQ(any.Stars({{}, {}, {}, {}, {}}), LevelStats::kMaxStars) << "never more than three";
  EXPECT_EQ(any.Stars({}), 0);
}

TEST_F(VictoryStatsTest, TheScreenReportsTheLevelAndItsStarsAreSaved) {
  load();
  launchAndStart();
  Weapon& weapon = *core->CurrentPlayer()->weapons.at(0);
  for (int i = 0; i < 3; ++i) weapon.Shoot();
  EXPECT_EQ(core->levelStats.shots, 3);
  EXPECT_LE(core->levelStats.hits, 3);
  SwarmElem* elem = core->swarmManager->allElems.at(0);
  elem->hitTarget->KillNow();
  step();
  EXPECT_EQ(core->levelStats.kills, 1);
  // A sure aim: the third star asks for half the shots on target.
  core->levelStats.shots = 10;
  core->levelStats.hits = 8;
  winLevel();
  ASSERT_TRUE(open(victory));
  EXPECT_EQ(shown("Screens/Victory/Kills"), "Kills 1");
  EXPECT_EQ(shown("Screens/Victory/Accuracy"), "Accuracy 80%");
  EXPECT_EQ(shown("Screens/Victory/Time"), "Time " + UIVictory::FormatTime(core->levelStats.playTime));
  EXPECT_GT(core->levelStats.playTime, 0);
  EXPECT_EQ(starsShown(), 3);
  EXPECT_EQ(app->GetStars(0), 3);
  EXPECT_EQ(savedStars(0), 3);
  EXPECT_EQ(savedStars(1), 0);
}

TEST_F(VictoryStatsTest, SavedStarsAreReadBackAndAWorseWinKeepsThem) {
  // Level 1 won with three stars before; the save is on level index 0 again.
  data.write("save.json", R"({"inventory":{"keys":[{"type":21,"id":"0"}],"values":[3]},)"
                          R"("vibrationEnabled":true,"audioEnabled":true})");
  load();
  EXPECT_EQ(app->GetStars(0), 3);
  launchAndStart();
  winLevel();  // no shot: accuracy 0, two stars
  ASSERT_TRUE(open(victory));
  EXPECT_EQ(starsShown(), 2) << "the screen shows this win's stars";
  EXPECT_EQ(savedStars(0), 3);
  EXPECT_EQ(app->GetStars(0), 3);
}

TEST(VictoryTimeTest, PlayTimeShowsAsMinutesAndSeconds) {
  EXPECT_EQ(UIVictory::FormatTime(0), "0:00");
  EXPECT_EQ(UIVictory::FormatTime(59.4), "0:59");
  EXPECT_EQ(UIVictory::FormatTime(59.6), "1:00");
  EXPECT_EQ(UIVictory::FormatTime(754), "12:34");
  EXPECT_EQ(UIVictory::FormatTime(-3), "0:00");
}

}  // namespace
