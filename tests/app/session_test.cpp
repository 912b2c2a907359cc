// A session owns its whole run: two games side by side on two threads of one process each
// reach only their own scene, stand-ins and data folder, and play through levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>

#include "app/session.h"
#include "engine/core/log.h"
#include "engine/math/random.h"
#include "engine/sdk/ads_stand_in.h"
#include "engine/sdk/analytics_stand_in.h"
#include "game/core/core_controller.h"
#include "tests/harness/harness.h"

namespace {

struct Played {
  std::string error;
  int gamesStarted = 0;  // in the run report
  int gamesWon = 0;
  int analyticsStarts = 0;  // progression starts the session's own stand-in received
  bool savedInOwnFolder = false;
};

// Two minutes of the bot's play from a fresh save in its own data folder.
Played play(const std::filesystem::path& dataDir) {
  Played out;
  Options options;
  options.headless = options.autoplay = true;
  options.dataDir = dataDir;
  configureApplication(options);
  engine::Random::seed(7);
  std::unique_ptr<Session> session = openSession(options, out.error);
  if (!session) return out;
  if (&engine::adsStandIn() != &session->ads || &engine::analyticsStandIn() != &session->analytics) {
    out.error = "the game does not reach its session's stand-ins";
    return out;
  }
  if (auto* core = session->scene.findObjectOfType<CoreController>(true)) core->SeedLevels(11);
  for (int frame = 0; frame < 7200; ++frame) {
    stepHeadless(*session);
    if (engine::Scene::current() != &session->scene) {
      out.error = "another thread's scene became current";
      return out;
    }
  }
  out.gamesStarted = session->report->count("onGameStarted");
  out.gamesWon = session->report->count("onGameWon");
  const auto& events = session->analytics.events();
  out.analyticsStarts = static_cast<int>(std::count_if(
      events.begin(), events.end(), [](const auto& e) { return e.status == engine::ProgressionStatus::Start; }));
  out.savedInOwnFolder = std::filesystem::exists(dataDir / "save.json");
  return out;
}

TEST(SessionTest, TwoSessionsOnTwoThreadsKeepToThemselves) {
  engine::setConsoleLogging(false);  // no capture: its sink is not made for two threads
  testing_support::TempDir dir;
  Played left, right;
  std::thread a([&] { left = play(dir.path() / "left"); });
  std::thread b([&] { right = play(dir.path() / "right"); });
  a.join();
  b.join();
  engine::setConsoleLogging(true);
  for (const Played* p : {&left, &right}) {
    SCOPED_TRACE(p == &left ? "left" : "right");
    EXPECT_EQ(p->error, "");
    EXPECT_GE(p->gamesWon, 1) << "the bot plays through a level";
    // Each game start reaches analytics as three progression starts (level, game, level):
    // a stand-in shared between the sessions would count the other game's too.
    EXPECT_EQ(p->analyticsStarts, 3 * p->gamesStarted);
    EXPECT_TRUE(p->savedInOwnFolder);
  }
}

}  // namespace
