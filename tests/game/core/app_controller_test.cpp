// The application controller over the core loop: the saved level is warmed up at start, a
// win advances and saves it, the best score only grows, and reset clears everything.
#include "game/core/app_controller.h"

#include "engine/app/application.h"
#include "game/saved_data/saved_data_controller.h"
#include "tests/game/core/core_loop_fixture.h"

namespace {

class AppControllerTest : public CoreLoopTest {
 protected:
  AppControllerTest() {
    engine::ApplicationConfig config;
    config.dataDir = data.path();
    engine::Application::configure(config);
    engine::GameObject* go = create("App");
    go->setActive(false);
    saved = go->addComponent<SavedDataController>();
    app = go->addComponent<AppController>();
    app->coreGame = core;
    app->savedDataController = saved;
    for (auto* e : {&app->onGameExited, &app->onLevelCleared, &app->onBestScoreChanged, &app->onCurrenciesChanged,
                    &app->onLevelChanged})
      e->subscribe([this, e] { appEvents.push_back(e); });
    go->setActive(true);
  }
  int count(engine::Event<>& e) const { return static_cast<int>(std::count(appEvents.begin(), appEvents.end(), &e)); }
  std::int64_t savedLevelOnDisk() {
    SavedDataController fresh;
    return fresh.SavedData().inventory.GetCount(SavedDataTUType::LEVEL_IDX);
  }
  void winLevel() {
    forceLevel({"empty"});
    app->Quit();
    core->Go();
    ASSERT_TRUE(stepUntil([&] { return inState(core->GS_WON); }));
  }

  testing_support::TempDir data;
  SavedDataController* saved = nullptr;
  AppController* app = nullptr;
  std::vector<engine::Event<>*> appEvents;
};

TEST_F(AppControllerTest, StartsOnTheSavedLevelInWarmup) {
  step();
  EXPECT_EQ(count(app->onGameExited), 1);
  EXPECT_TRUE(inState(core->GS_WARMUP));
  EXPECT_EQ(core->CurrentLevelIdx(), 0);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
}

TEST_F(AppControllerTest, AWinAdvancesTheSavedLevelAndSavesIt) {
  step();
  winLevel();
  EXPECT_EQ(app->GetPlayerLevel(), 1);
  EXPECT_EQ(savedLevelOnDisk(), 1) << "progress survives a restart";
  EXPECT_EQ(count(app->onLevelCleared), 1);
  app->Quit();
  EXPECT_EQ(core->CurrentLevelIdx(), 1) << "the next warm-up plays the next level";
}

TEST_F(AppControllerTest, TheBestScoreOnlyGrowsOnAStrictlyHigherScore) {
  step();
  saved->SavedData().inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, 0);
  winLevel();  // score 0 equals the best: no new best
  EXPECT_EQ(count(app->onBestScoreChanged), 0);
  score->IncScore(5, nullptr, ScoreController::ScoreType{});
  core->onGameOver.invoke();
  EXPECT_EQ(app->GetBestScore(), 5);
  EXPECT_EQ(count(app->onBestScoreChanged), 1);
  EXPECT_EQ(app->GetPlayerLevel(), 1) << "a game over keeps the level";
}

TEST_F(AppControllerTest, ResetClearsPreferencesAndProgress) {
  step();
  engine::Application::preferences().setString("VornPellixAdapter_Current_Cohort", "B");
  app->DebugRich();
  app->DebugRich();
  EXPECT_EQ(app->GetCurrencies(), 200000);
  winLevel();
  app->ResetData();
  EXPECT_FALSE(engine::Application::preferences().hasKey("VornPellixAdapter_Current_Cohort"));
  EXPECT_EQ(app->GetPlayerLevel(), 0);
  EXPECT_EQ(app->GetCurrencies(), 0);
  EXPECT_EQ(savedLevelOnDisk(), 0);
  EXPECT_TRUE(inState(core->GS_WARMUP));
  EXPECT_EQ(core->CurrentLevelIdx(), 0);
}

TEST_F(AppControllerTest, ARestartRequestQuitsAndPlaysOnTheNextFrame) {
  step();
  appEvents.clear();
  app->needRestart = true;
  step();
  EXPECT_EQ(count(app->onGameExited), 1);
  EXPECT_TRUE(inState(core->GS_STARTED));
  EXPECT_FALSE(app->needRestart);
}

}  // namespace
