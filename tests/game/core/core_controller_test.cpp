// The core controller driven through the real frame loop with small test content: the seed
// rule, debug-forced levels and arenas, section ends and transitions on the game clock,
// winning, losing and reviving, the order of the controller's events and what the
// controller shows while their listeners run.
#include "game/core/core_controller.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/system/application.h"
#include "game/combat/fps_hold_inputs_handler.h"
#include "game/combat/hit_target.h"
#include "game/combat/player.h"
#include "game/core/app_controller.h"
#include "game/core/arena.h"
#include "game/core/level_generator.h"
#include "game/core/section.h"
#include "game/swarm/move_to_target.h"
#include "game/swarm/swarm_elem.h"
#include "game/swarm/swarm_group.h"
#include "game/swarm/swarm_manager.h"
#include "game/swarm/swarm_spawner.h"
#include "tests/game/core/core_loop_fixture.h"
#include "toolkit/pooling/pools_manager.h"
#include "toolkit/random/random_extensions.h"

namespace {

using Names = std::vector<std::string>;
using VORN::OndraToolkit::RandomExtensions;
using VORN::OndraToolkit::SeededRandom;
using VORN::OndraToolkit::Pooling::PooledObject;
using VORN::OndraToolkit::Pooling::PoolsManager;

// Events are recorded as a name, an '@' and the frame, and this returns the part from the '@' on,
// so that two events can be compared by frame. An entry without an '@' would make substr throw.
std::string frameOf(const std::string& event) { return event.substr(event.find('@')); }

TEST_F(CoreLoopTest, SameLevelAndSeedGiveTheSameSectionsThenArena) {
  const int creationSeed = core->CurrentSeed();
  core->Warmup(0);
  EXPECT_EQ(core->CurrentSeed(), creationSeed) << "a first warm-up of level 0 uses the seed drawn at creation";

  core->Warmup(3);
  const int seed = core->CurrentSeed();
  // Replays the warm-up by hand from the seed it reports. Sections and arena come from one random
  // sequence, so the replay must draw the sections first; drawing the arena earlier would shift
  // the results of both.
  SeededRandom replay(seed);
  LevelGenerator::SectionList expected;
  LevelGenerator::GenerateLevel(*def, 3, replay, nullptr, expected);
  const std::string expectedArena = RandomExtensions::ListElem(replay, def->arenas)->gameObject().name();
  EXPECT_EQ(core->CurrentLevelPrefabs(), expected);
  EXPECT_EQ(core->CurrentArena()->gameObject().name(), expectedArena) << "the arena is drawn after the sections";

  core->Warmup(3);
  EXPECT_EQ(core->CurrentSeed(), seed);
  EXPECT_EQ(core->CurrentLevelPrefabs(), expected);
  EXPECT_EQ(core->CurrentArena()->gameObject().name(), expectedArena);

  // Level 4 in between makes level 3 a new request, which draws a new seed. The call after it
  // leaves level 3 as the last level once more.
  core->Warmup(4);
  EXPECT_NE(core->CurrentSeed(), seed);
  core->Warmup(3);
  EXPECT_NE(core->CurrentSeed(), seed) << "only the immediately repeated level reuses its seed";

  // Level 3 was also the last one warmed up, so with the flag still on the next call would keep
  // the seed. The flag is the one difference.
  def->replaySameLevels = false;
  const int before = core->CurrentSeed();
  core->Warmup(3);
  EXPECT_NE(core->CurrentSeed(), before);
}

TEST_F(CoreLoopTest, ForcedLevelAndArenaApplyToExactlyOneWarmup) {
  // Both forced values are used up by the warm-up that reads them. The second warm-up therefore
  // falls back to the def, which gives four sections and another arena.
  core->debugForcedLevel = {section("spawner")};
  core->debugForcedArena = library.loadAs<Arena>("arenas/centre.json");
  core->Warmup(0);
  EXPECT_EQ(core->CurrentLevelPrefabs(), (LevelGenerator::SectionList{section("spawner")}));
  EXPECT_EQ(core->CurrentArena()->gameObject().name(), "Centre");
  EXPECT_TRUE(core->debugForcedLevel.empty());
  EXPECT_FALSE(core->debugForcedArena);

  core->Warmup(0);
  EXPECT_EQ(core->CurrentLevelPrefabs().size(), 4u);
  EXPECT_NE(core->CurrentArena()->gameObject().name(), "Centre");
}

TEST_F(CoreLoopTest, WarmupBuildsTheLevelFacingAwayFromThePlayerAndReplacesTheLastOne) {
  forceLevel({"group"});
  EXPECT_EQ(core->GetCurrentInputsListener(), nullptr);
  core->Warmup(0);
  ASSERT_TRUE(inState(core->GS_WARMUP));
  EXPECT_EQ(takeEvents().size(), 1u);
  Player* player = core->CurrentPlayer();
  const glm::vec3 p = player->transform().position();
  // The player stands on a circle of radius 10 around the centre at height 1.
  EXPECT_NEAR(std::hypot(p.x, p.z), 10.0f, 1e-4f);
  EXPECT_NEAR(p.y, 1.0f, 1e-5f);
  // The player looks at the origin itself, slightly downwards. A level view would give 10 /
  // sqrt(101), about 0.995, and miss the bound.
  EXPECT_GT(glm::dot(player->transform().forward(), glm::normalize(-p)), 0.9999f);

  Section* s = core->CurrentSection();
  // The horizontal direction from the player through the centre. The section faces along it, so
  // its group ends up 5 units beyond the centre and 5 above the ground, on the far side from the
  // player.
  const glm::vec3 away = glm::normalize(glm::vec3(-p.x, 0, -p.z));
  EXPECT_GT(glm::dot(s->transform().forward(), away), 0.9999f);
  const glm::vec3 groupPos = s->getComponentInChildren<SwarmGroup>()->transform().position();
  EXPECT_LT(glm::length(groupPos - (glm::vec3(0, 5, 0) + 5.0f * away)), 1e-4f);
  EXPECT_EQ(swarm->ElemCount(), 1);
  EXPECT_EQ(core->GetCurrentInputsListener(), nullptr) << "nobody receives touches in warm-up";

  // Gives score and coins something to lose, so that the zeros after the second warm-up prove a
  // reset.
  score->IncScore(5, nullptr, ScoreController::ScoreType::DEFAULT_SCORE);
  core->currenciesController.WinCurrency(4, nullptr);
  core->currenciesController.MultiplyCurrencies(nullptr);
  int scoreEvents = 0;
  // Subscribed after the points were given, so the count covers the reset alone: the score goes
  // back to 0 without raising onScore.
  score->onScore.subscribe([&](int, engine::Transform*, ScoreController::ScoreType) { ++scoreEvents; });
  core->Warmup(0);
  step();
  EXPECT_EQ(dynamicCont->childCount(), 3) << "arena, player and section of the new level only";
  EXPECT_EQ(swarm->ElemCount(), 1);
  EXPECT_EQ(score->Score(), 0);
  EXPECT_EQ(scoreEvents, 0);
  EXPECT_EQ(core->currenciesController.CurrenciesWon(), 0) << "the level's coins start again";
  EXPECT_FALSE(core->currenciesController.CurrenciesMultiplied());
  EXPECT_NE(core->CurrentPlayer(), nullptr);
}

TEST_F(CoreLoopTest, OneSectionLevelIsWonInTheFrameTheSectionChanges) {
  forceLevel({"empty"});
  core->Warmup(0);
  core->Go();
  EXPECT_EQ(core->GetCurrentInputsListener(), core->CurrentPlayer()->inputsHandler.get());
  // The section holds neither spawners nor elements, so the first frame of play already ends it.
  step();
  EXPECT_TRUE(inState(core->GS_SECTION_ENDING));
  EXPECT_EQ(core->GetCurrentInputsListener(), core->CurrentPlayer()->inputsHandler.get());
  ASSERT_TRUE(stepUntil([&] { return !inState(core->GS_SECTION_ENDING); }));
  EXPECT_TRUE(inState(core->GS_WON));
  // The index has moved past the one section of the level. The current section is still the old
  // one, as the last snapshots show with index 1 next to "Empty".
  EXPECT_EQ(core->CurrentSectionIndex(), 1);
  EXPECT_EQ(core->GetCurrentInputsListener(), nullptr);
  EXPECT_EQ(logs.count(engine::LogLevel::Info, "VICTORY"), 1);
  const auto events = takeEvents();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[3].substr(0, events[3].find('@')), "onSectionChanged");
  EXPECT_EQ(events[4].substr(0, events[4].find('@')), "onGameWon");
  EXPECT_EQ(frameOf(events[3]), frameOf(events[4])) << "no transition pause after the last section";
  // The state passes through TRANSITION even here: onSectionChanged sees it, and the win follows
  // within the same frame.
  EXPECT_EQ(takeSnapshots(),
            (Names{"onWarmup WARMUP 0 Empty 0", "onGameStarted WARMUP 0 Empty 0", "onSectionCompleted ENDING 0 Empty 0",
                   "onSectionChanged TRANSITION 1 Empty 0", "onGameWon WON 1 Empty 0"}));
}

TEST_F(CoreLoopTest, SectionEndingAndTransitionLastStrictlyLongerThanTheirDurations) {
  forceLevel({"empty", "empty2"});
  core->Warmup(0);
  core->Go();
  const double dt = 0.25;  // durations land exactly on 0.5 and 1.0: equal is not enough
  const GameStateType* E = &core->GS_SECTION_ENDING;
  const GameStateType* T = &core->GS_SECTION_TRANSTION;
  const GameStateType* S = &core->GS_STARTED;
  // One entry per frame of 0.25 s. The ending is entered at frame 0 and has lasted exactly 0.5 s
  // at frame 2, so it goes on until frame 3. The transition entered there has lasted 1.0 s at
  // frame 7 and ends at frame 8. The second ending leads straight to the win, as no section
  // follows it.
  const std::vector<const GameStateType*> expected{E, E, E, T, T, T, T, T, S, E, E, E, &core->GS_WON};
  for (std::size_t frame = 0; frame < expected.size(); ++frame) {
    SCOPED_TRACE(frame);
    // The first entry is E, so the look back at frame - 1 is not made for frame 0.
    if (expected[frame] == T && expected[frame - 1] == E) {
      // Turn the player outwards: the turn back to the centre takes two frames at 360 deg/s.
      Player* player = core->CurrentPlayer();
      // The position serves as a direction here, away from the centre. At 90 degrees a frame the
      // turn back is still under way after the first frame, which lets the inactive steering be
      // observed.
      player->transform().setForward(player->transform().position());
    }
    step(1, dt);
    EXPECT_EQ(core->GameStateMachine.CurrentState(), expected[frame]);
    if (expected[frame] == T && expected[frame - 1] == E) {
      EXPECT_EQ(core->CurrentSectionIndex(), 1);
      EXPECT_EQ(core->CurrentSection()->gameObject().name(), "Empty2");
      auto* inputs = core->CurrentPlayer()->inputsHandler.get();
      EXPECT_EQ(core->GetCurrentInputsListener(), inputs) << "touches still reach the player";
      EXPECT_FALSE(inputs->IsActive()) << "but steering waits for the turn to the centre";
    }
  }
  EXPECT_TRUE(core->CurrentPlayer()->inputsHandler->IsActive());
  // Play is entered twice, by Go() and after the transition, and logs a line both times. The event
  // list below has a single onGameStarted, so the second section starts without raising it.
  EXPECT_EQ(logs.count(engine::LogLevel::Info, "Enter Game"), 2);
  EXPECT_EQ(eventNames(), (Names{"onWarmup", "onGameStarted", "onSectionCompleted", "onSectionChanged",
                                 "onSectionCompleted", "onSectionChanged", "onGameWon"}));
}

TEST_F(CoreLoopTest, LaterSectionsAreCopiedAtWarmupAndComeToLifeAtTheirTransitions) {
  forceLevel({"empty", "spawner"});
  core->Warmup(0);
  step();
  std::vector<Section*> sections;
  // The flag includes inactive objects; without it the section waiting for its turn would not be
  // found.
  core->dynamicCont->gameObject().getComponentsInChildren(sections, true);
  ASSERT_EQ(sections.size(), 2u);
  Section* prepared = sections[0] == core->CurrentSection() ? sections[1] : sections[0];
  EXPECT_EQ(prepared->gameObject().name(), "Spawner");
  EXPECT_FALSE(prepared->gameObject().activeInHierarchy());
  EXPECT_TRUE(prepared->allSpawner.empty()) << "not set up before its transition";
  EXPECT_EQ(swarm->ElemCount(), 0) << "its groups spawn nothing yet";

  core->Go();
  // The index changes at the transition. From then on the copy made at warm-up is the current
  // section, and its spawner and the two elements appear only now.
  ASSERT_TRUE(stepUntil([&] { return core->CurrentSectionIndex() == 1; }));
  EXPECT_EQ(core->CurrentSection(), prepared);
  EXPECT_EQ(prepared->transform().parent(), core->dynamicCont.get());
  EXPECT_TRUE(prepared->gameObject().activeInHierarchy());
  EXPECT_EQ(prepared->allSpawner.size(), 1u);
  EXPECT_EQ(swarm->ElemCount(), 2);

  // A Ref tells whether the section still exists after the next warm-up, which the raw pointer
  // cannot do.
  const engine::Ref<Section> held(prepared);
  forceLevel({"empty", "pair"});
  core->Warmup(1);
  step();
  EXPECT_FALSE(held) << "the next warm-up clears the level, copies made ahead included";
}

TEST_F(CoreLoopTest, GoReentersPlayAndStartsTheSectionAgain) {
  forceLevel({"spawner"});
  core->Warmup(0);
  core->Go();
  // A second Go() during play is not ignored: it enters the state again, logs and raises
  // onGameStarted once more, and leaves the spawner started and aimed at the player.
  core->Go();
  EXPECT_TRUE(inState(core->GS_STARTED));
  EXPECT_EQ(logs.count(engine::LogLevel::Info, "Enter Game"), 2);
  SwarmSpawner* spawner = core->CurrentSection()->allSpawner.at(0).get();
  EXPECT_TRUE(spawner->Started());
  EXPECT_TRUE(spawner->moveToTarget->Started());
  EXPECT_EQ(spawner->moveToTarget->Target(), core->CurrentPlayer());
  EXPECT_TRUE(core->CurrentPlayer()->Started);
  EXPECT_EQ(eventNames(), (Names{"onWarmup", "onGameStarted", "onGameStarted"}));
}

TEST_F(CoreLoopTest, ALivingSpawnerKeepsTheSectionOpenAfterItsSpawnLimit) {
  forceLevel({"spawner"});
  core->Warmup(0);
  core->Go();
  step();
  killAllElements();
  ASSERT_TRUE(stepUntil([&] { return swarm->ElemCount() == 0; }));
  // Thirty more frames with no element left. The spawner has used up its limit, yet as long as it
  // lives the section does not end.
  step(30);
  EXPECT_TRUE(inState(core->GS_STARTED));
  // One hit destroys the spawner, and it leaves allSpawner within the call, before a frame runs.
  // The next frame then finds nothing that holds the section open.
  core->CurrentSection()->allSpawner.at(0)->hitTarget->OnHit(1);
  EXPECT_TRUE(core->CurrentSection()->allSpawner.empty());
  step();
  EXPECT_TRUE(inState(core->GS_SECTION_ENDING));
}

TEST_F(CoreLoopTest, TheLastKilledElementKeepsTheSectionOpenUntilItHasFallen) {
  forceLevel({"group"});
  core->Warmup(0);
  core->Go();
  step(5);
  const engine::Ref<SwarmElem> elem = swarm->allElems.at(0);
  // The point is given at the moment of death, but the element stays in the swarm while it falls.
  // The section waits for the count to reach 0, not for the kill.
  killAllElements();
  EXPECT_EQ(score->Score(), 1);
  int framesOpen = 0;
  // The bound of 600 frames ends the loop if the element is never swept; the state check after it
  // then fails.
  while (inState(core->GS_STARTED) && framesOpen < 600) {
    ASSERT_EQ(swarm->ElemCount(), 1) << "a dying element still counts";
    step();
    ++framesOpen;
  }
  EXPECT_TRUE(inState(core->GS_SECTION_ENDING));
  EXPECT_GT(framesOpen, 1);
  EXPECT_FALSE(elem) << "swept once it fell below destroyY";
}

TEST_F(CoreLoopTest, GameOverThenReviveKillsEverythingOnceAndResumes) {
  // In this arena the elements of "onplayer" reach the player, which ends the game without a
  // hand-made position.
  core->debugForcedArena = library.loadAs<Arena>("arenas/centre.json");
  forceLevel({"onplayer"});
  core->Warmup(0);
  core->Go();
  auto* inputs = core->CurrentPlayer()->inputsHandler.get();
  // A finger goes down and the test never lifts it, so IsDown() can turn false only through the
  // game over.
  inputs->InputDown({10, 10, 0});
  ASSERT_TRUE(stepUntil([&] { return inState(core->GS_GAME_OVER); }, 300));
  EXPECT_FALSE(inputs->IsDown()) << "the weapons stop firing";
  EXPECT_EQ(core->GetCurrentInputsListener(), nullptr);
  EXPECT_EQ(logs.count(engine::LogLevel::Info, "GAME OVER"), 1);
  EXPECT_EQ(score->Score(), 0);
  EXPECT_TRUE(core->CanRevive());

  // The revive kills the three elements left, for one point each, and returns to play. The dying
  // elements are still close to the player, and the frame after it checks that they do not cause a
  // second game over.
  core->Revive();
  EXPECT_TRUE(core->ReviveDone);
  EXPECT_FALSE(core->CanRevive());
  EXPECT_EQ(score->Score(), 3) << "one point per element still alive";
  EXPECT_TRUE(inState(core->GS_STARTED));
  EXPECT_TRUE(inputs->IsActive());
  step();
  EXPECT_TRUE(inState(core->GS_STARTED)) << "the revive does not end the game again";
  ASSERT_TRUE(stepUntil([&] { return inState(core->GS_WON); }));
  // The revive starts play again before it announces itself, so onGameStarted comes ahead of
  // onRevive.
  EXPECT_EQ(eventNames(), (Names{"onWarmup", "onGameStarted", "onGameOver", "onGameStarted", "onRevive",
                                 "onSectionCompleted", "onSectionChanged", "onGameWon"}));
  EXPECT_TRUE(core->ReviveDone) << "kept until the end screens clear it";
}

TEST_F(CoreLoopTest, ReviveKillsEverySpawnerLeft) {
  forceLevel({"spawners"});
  core->Warmup(0);
  core->Go();
  step();
  // The hit targets are collected first because a killed spawner drops out of allSpawner at once.
  // For the same reason three spawners are used: a walk over the shrinking list that skipped a
  // neighbour would leave one alive.
  std::vector<engine::Ref<HitTarget>> spawnerHits;
  for (const auto& spawner : core->CurrentSection()->allSpawner) spawnerHits.emplace_back(spawner->hitTarget);
  ASSERT_EQ(spawnerHits.size(), 3u);
  core->Revive();
  EXPECT_TRUE(core->CurrentSection()->allSpawner.empty());
  for (std::size_t i = 0; i < spawnerHits.size(); ++i) EXPECT_TRUE(spawnerHits[i]->Dead()) << "spawner " << i;
  // Three spawners die but the score is 2, so a spawner's death does not bring the point that an
  // element's does.
  EXPECT_EQ(score->Score(), 2);
  ASSERT_TRUE(stepUntil([&] { return inState(core->GS_SECTION_ENDING); }));
}

TEST_F(CoreLoopTest, EveryDeathScoresOnePointFromTheElementsTransform) {
  forceLevel({"pair"});
  core->Warmup(0);
  core->Go();
  std::vector<engine::Transform*> scored;
  score->onScore.subscribe([&](int inc, engine::Transform* obj, ScoreController::ScoreType type) {
    EXPECT_EQ(inc, 1);
    EXPECT_EQ(type, ScoreController::ScoreType::DEFAULT_SCORE);
    scored.push_back(obj);
  });
  SwarmElem* first = swarm->allElems.at(0);
  // The first hit kills the element and the second finds it dead, so one transform is recorded and
  // one point given.
  first->hitTarget->OnHit(1);
  first->hitTarget->OnHit(1);
  EXPECT_EQ(scored, (std::vector<engine::Transform*>{&first->transform()})) << "a dead target ignores the hit";
  EXPECT_EQ(score->Score(), 1);
}

TEST_F(CoreLoopTest, EditorTestActionsForceTheNextWarmupAndAskForARestart) {
  testing_support::TempDir data;
  // The application settings are process-wide: leave them as found.
  struct Settings {
    // A guard whose destructor also runs when the test ends early. It is declared after the
    // temporary folder and therefore destroyed before it, so the settings are put back while the
    // folder still exists.
    explicit Settings(const std::filesystem::path& dir) { config.dataDir = dir; }
    ~Settings() {
      configure(false);
      engine::Physics::autoSyncTransforms = true;
    }
    void configure(bool dev) {
      config.dev = dev;
      engine::Application::configure(config);
    }
    engine::ApplicationConfig config;
  } settings(data.path());
  settings.configure(false);
  auto* app = create("App")->addComponent<AppController>();
  app->coreGame = core;
  Arena* arena = library.loadAs<Arena>("arenas/b.json");

  // Without the dev setting both actions must do nothing; the same calls are repeated below with
  // it switched on.
  section("spawner")->Test();
  arena->Test();
  EXPECT_TRUE(core->debugForcedLevel.empty()) << "editor only";
  EXPECT_FALSE(core->debugForcedArena);
  EXPECT_FALSE(app->needRestart);

  settings.configure(true);
  section("spawner")->Test();
  EXPECT_EQ(core->debugForcedLevel, (LevelGenerator::SectionList{section("spawner")}));
  EXPECT_TRUE(app->needRestart);
  // Reset so that the arena's action has to ask for the restart itself.
  app->needRestart = false;
  arena->Test();
  EXPECT_EQ(core->debugForcedArena, engine::Ref<Arena>(arena));
  EXPECT_TRUE(app->needRestart);
}

TEST_F(CoreLoopTest, ALevelIsWonByShootingItsSectionsClearAndTheNextOneIsLost) {
  // The value -1 means that the event never came, which a count of 0 could not tell apart from an
  // event raised before its log line.
  int victoryLogs = -1;
  int gameOverLogs = -1;
  core->onGameWon.subscribe([&] { victoryLogs = logs.count(engine::LogLevel::Info, "VICTORY"); });
  core->onGameOver.subscribe([&] { gameOverLogs = logs.count(engine::LogLevel::Info, "GAME OVER"); });
  forceLevel({"pair", "group"});
  core->Warmup(0);
  core->Go();
  // Both sections go the same way: wait for play, check that elements are there, kill them and
  // wait until play ends. The pair gives two points and the group one, hence the score of 3.
  for (int played = 0; played < 2; ++played) {
    SCOPED_TRACE(played);
    ASSERT_TRUE(stepUntil([&] { return inState(core->GS_STARTED); }));
    step();
    ASSERT_GT(swarm->ElemCount(), 0);
    killAllElements();
    ASSERT_TRUE(stepUntil([&] { return !inState(core->GS_STARTED); }));
  }
  ASSERT_TRUE(stepUntil([&] { return inState(core->GS_WON); }));
  EXPECT_EQ(score->Score(), 3);
  EXPECT_EQ(victoryLogs, 1) << "raised after the log line";
  // The next section is built only after onSectionChanged, and the state changes before
  // every event but onGameStarted.
  EXPECT_EQ(takeSnapshots(),
            (Names{"onWarmup WARMUP 0 Pair 2", "onGameStarted WARMUP 0 Pair 2", "onSectionCompleted ENDING 0 Pair 0",
                   "onSectionChanged TRANSITION 1 Pair 0", "onSectionCompleted ENDING 1 Group 0",
                   "onSectionChanged TRANSITION 2 Group 0", "onGameWon WON 2 Group 0"}));

  core->debugForcedArena = library.loadAs<Arena>("arenas/centre.json");
  forceLevel({"onplayer"});
  core->Warmup(1);
  core->Go();
  ASSERT_TRUE(stepUntil([&] { return inState(core->GS_GAME_OVER); }, 300));
  EXPECT_EQ(gameOverLogs, 1) << "raised after the log line";
  // The earlier call took the snapshots of the won level, so this list holds just the lost one.
  // Its three elements are still there when the game over is raised.
  EXPECT_EQ(takeSnapshots(), (Names{"onWarmup WARMUP 0 OnPlayer 3", "onGameStarted WARMUP 0 OnPlayer 3",
                                    "onGameOver GAME_OVER 0 OnPlayer 3"}));
}

TEST_F(CoreLoopTest, AFrameThatBothClearsTheSectionAndFindsAnElementOnThePlayerEndsTheSection) {
  core->debugForcedArena = library.loadAs<Arena>("arenas/centre.json");
  forceLevel({"onplayer"});
  // Must be set before the elements fall. With the limit far above the arena an element is under
  // it as soon as it moves, so death and sweep fit into one frame.
  def->swarmDef.destroyY = 100;  // a killed element is swept after its first fall step
  core->Warmup(0);
  core->Go();
  const glm::vec3 onPlayer = core->CurrentPlayer()->transform().position();
  // Placed on the player and stopped, so that the first physics step finds them near and does not
  // carry them away.
  for (SwarmElem* elem : swarm->allElems) {
    elem->transform().setPosition(onPlayer);
    elem->SetCurrentSpeed(glm::vec3(0.0f));
  }
  // One frame of two physics steps: the first finds the elements on the player and they are
  // shot right after it, the second lets them fall, and the frame's sweep removes them before
  // the controller's update.
  int physicsSteps = 0;
  bool nearPlayerAfterFirstStep = false;
  // Acts after the first of the two physics steps alone: it notes that the swarm is near and then
  // kills it, which leaves the second step for the fall.
  const engine::Subscription hook = scene->physicsStepped.subscribe([&] {
    if (++physicsSteps != 1) return;
    nearPlayerAfterFirstStep = swarm->NearPlayer();
    killAllElements();
  });
  bool nearPlayerAtEnd = false;
  int elemsAtEnd = -1;
  core->onSectionCompleted.subscribe([&] {
    nearPlayerAtEnd = swarm->NearPlayer();
    elemsAtEnd = swarm->ElemCount();
  });
  step(1, 2 * scene->clock().fixedDeltaTime);
  scene->physicsStepped.unsubscribe(hook);
  // The case depends on exactly two steps in the frame. With one, the elements could not fall
  // before the sweep, and the checks below would prove nothing.
  ASSERT_EQ(physicsSteps, 2);
  ASSERT_TRUE(nearPlayerAfterFirstStep);
  EXPECT_EQ(score->Score(), 3);
  // When both conditions hold, clearing the section wins over the game over, and the event list
  // shows no onGameOver.
  EXPECT_TRUE(inState(core->GS_SECTION_ENDING));
  EXPECT_TRUE(nearPlayerAtEnd) << "both held in that frame";
  EXPECT_EQ(elemsAtEnd, 0);
  EXPECT_EQ(eventNames(), (Names{"onWarmup", "onGameStarted", "onSectionCompleted"}));
}

TEST_F(CoreLoopTest, WarmupHandsPooledObjectsUnderTheLevelBackBeforeDestroyingTheRest) {
  engine::GameObject* pools = create("Pools");
  auto* manager = pools->addComponent<PoolsManager>();
  // Free objects are kept under a container outside the level, so clearing the level does not
  // touch them.
  manager->poolsContainer = &create("Free", &pools->transform())->transform();
  PooledObject* spark = library.loadAs<PooledObject>("spark.json");
  forceLevel({"group"});
  core->Warmup(0);
  const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
  const engine::Ref<Section> oldSection = core->CurrentSection();
  // Before the first frame nothing is deferred: a section destroyed before the spark inside
  // it went back to its pool would take the spark along.
  const engine::Ref<PooledObject> inSection =
      manager->GetObjectFromPrefab(*spark, &oldSection->transform(), glm::vec3(0.0f), identity, true);
  const engine::Ref<PooledObject> direct =
      manager->GetObjectFromPrefab(*spark, dynamicCont, glm::vec3(0.0f), identity, true);
  core->Warmup(0);
  EXPECT_FALSE(oldSection);
  for (const engine::Ref<PooledObject>& released : {inSection, direct}) {
    ASSERT_TRUE(released) << "released, not destroyed";
    EXPECT_FALSE(released->Used());
    EXPECT_EQ(released->transform().parent(), manager->poolsContainer.get());
    EXPECT_FALSE(released->gameObject().activeSelf());
  }
  // Pools are kept by the instance id of the prefab, so both objects return to the same one.
  EXPECT_EQ(manager->pools.at(spark->gameObject().instanceId()).freeObjects.size(), 2u);
  EXPECT_EQ(dynamicCont->childCount(), 3) << "arena, player and section of the new level only";
}

TEST_F(CoreLoopTest, OnlyTheSectionBeingPlayedCanBeEndedFromOutside) {
  // The state to reach is given by pointer, and ends tells whether EndSection() may act there.
  // Among these states just the one of play allows it.
  struct Case {
    const char* name;
    std::vector<std::string> sections;
    bool onPlayer;  // in the centre arena, where the swarm reaches the player
    bool go;
    const GameStateType* reached;
    bool ends;
  };
  const Case cases[] = {
      {"playing", {"group"}, false, true, &core->GS_STARTED, true},
      {"warm-up behind the menu", {"group"}, false, false, &core->GS_WARMUP, false},
      {"section ending", {"empty", "empty2"}, false, true, &core->GS_SECTION_ENDING, false},
      {"section transition", {"empty", "empty2"}, false, true, &core->GS_SECTION_TRANSTION, false},
      {"won", {"empty"}, false, true, &core->GS_WON, false},
      {"game over", {"onplayer"}, true, true, &core->GS_GAME_OVER, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forceLevel(c.sections);
    if (c.onPlayer) core->debugForcedArena = library.loadAs<Arena>("arenas/centre.json");
    // The warm-up starts a new level from whatever state the previous case ended in.
    core->Warmup(0);
    if (c.go) core->Go();
    ASSERT_TRUE(stepUntil([&] { return inState(*c.reached); }));
    // Drops the events that led to the state, so that what is read next was caused by
    // EndSection().
    takeEvents();
    core->EndSection();
    if (c.ends) {
      EXPECT_TRUE(inState(core->GS_SECTION_ENDING));
      EXPECT_EQ(eventNames(), (Names{"onSectionCompleted"}));
      continue;
    }
    EXPECT_TRUE(inState(*c.reached));
    EXPECT_TRUE(takeEvents().empty());
    // These two states pass by themselves after a while, so staying in them cannot be required.
    if (c.reached == &core->GS_SECTION_ENDING || c.reached == &core->GS_SECTION_TRANSTION) continue;
    // The other states must last. A call that was merely remembered would show up within these
    // frames as a new state or event.
    step(180);
    EXPECT_TRUE(inState(*c.reached)) << "no play starts and no second win";
    EXPECT_TRUE(takeEvents().empty());
  }
}

TEST_F(CoreLoopTest, AFingerHeldWhenTheLevelEndsIsLifted) {
  struct Case {
    const char* name;
    std::vector<std::string> sections;
    bool onPlayer;
    const GameStateType* end;
  };
  const Case cases[] = {{"won", {"empty"}, false, &core->GS_WON},
                        {"game over", {"onplayer"}, true, &core->GS_GAME_OVER}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forceLevel(c.sections);
    if (c.onPlayer) core->debugForcedArena = library.loadAs<Arena>("arenas/centre.json");
    core->Warmup(0);
    core->Go();
    // Fetched after each warm-up, because the level comes with a new player and with it a new
    // handler.
    FPSHoldInputsHandler* inputs = core->CurrentPlayer()->inputsHandler.get();
    inputs->InputDown({10, 10, 0});
    ASSERT_TRUE(stepUntil([&] { return inState(*c.end); }, 300));
    EXPECT_FALSE(inputs->IsDown()) << "the weapons stop firing behind the end screen";
  }
}

TEST_F(CoreLoopTest, PooledEffectsUnderAFinishedSectionGoBackToTheirPool) {
  engine::GameObject* pools = create("Pools");
  auto* manager = pools->addComponent<PoolsManager>();
  manager->poolsContainer = &create("Free", &pools->transform())->transform();
  PooledObject* spark = library.loadAs<PooledObject>("spark.json");
  forceLevel({"empty", "empty2"});
  core->Warmup(0);
  core->Go();
  step();
  const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
  // The effect is placed two levels below the section that is about to go, under a child made for
  // it, and must be found there before the section is destroyed.
  engine::Transform& finished = core->CurrentSection()->transform();
  const engine::Ref<PooledObject> effect = manager->GetObjectFromPrefab(
      *spark, &create("Explosion", &finished)->transform(), glm::vec3(0.0f), identity, true);
  ASSERT_TRUE(stepUntil([&] { return core->CurrentSectionIndex() == 1; }));
  step(2);
  ASSERT_TRUE(effect) << "released, not destroyed with the section";
  EXPECT_FALSE(effect->Used());
  EXPECT_EQ(effect->transform().parent(), manager->poolsContainer.get());
  EXPECT_EQ(manager->pools.at(spark->gameObject().instanceId()).freeObjects.size(), 1u);
  // The line a pooled object logs when it is destroyed while in use must not appear, which
  // confirms that the release came first.
  EXPECT_EQ(logs.countContaining("destroyed whereas not ready"), 0);
}

TEST_F(CoreLoopTest, ASectionIgnoresItsInactiveContent) {
  // A living spawner and a group of two elements would each keep the section open if they were
  // active. Both are switched off in the template, so the section must neither list the one nor
  // fill the other.
  dir.write("sections/inactive.json", R"({"template": {"name": "Inactive", "components": [{"type": "Section"}],
    "children": [
      {"name": "Spawner", "active": false, "components": [{"type": "HitTarget", "id": "hit"},
        {"type": "MoveToTarget", "id": "mover"},
        {"type": "SwarmSpawner", "moveToTarget": "#mover", "hitTarget": "#hit", "spawnMaxCount": 0}]},
      {"name": "Group", "active": false, "position": [0, 5, 5],
       "components": [{"type": "SwarmGroup", "initCount": 2, "maxRadius": 0.5}]}]}})");
  forceLevel({"inactive", "empty"});
  core->Warmup(0);
  EXPECT_TRUE(core->CurrentSection()->allSpawner.empty());
  EXPECT_EQ(swarm->ElemCount(), 0);
  core->Go();
  step();
  EXPECT_TRUE(inState(core->GS_SECTION_ENDING)) << "nothing active holds the section open";
}

TEST_F(CoreLoopTest, ASpawnerKilledBeforePlayIsNeitherTargetedNorStarted) {
  forceLevel({"spawner"});
  core->Warmup(0);
  const engine::Ref<SwarmSpawner> spawner = core->CurrentSection()->allSpawner.at(0);
  // The target is cleared first, so that a target found after Go() could only have been set by it.
  spawner->moveToTarget->SetTarget(nullptr);
  spawner->hitTarget->KillNow();
  EXPECT_TRUE(core->CurrentSection()->allSpawner.empty());
  core->Go();
  // No frame has run since the kill, so the object is still there and can be asked. It has left
  // allSpawner, and Go() therefore passes it by.
  ASSERT_TRUE(spawner);
  EXPECT_FALSE(spawner->Started());
  EXPECT_FALSE(spawner->moveToTarget->Started());
  EXPECT_EQ(spawner->moveToTarget->Target(), nullptr);
}

}  // namespace
