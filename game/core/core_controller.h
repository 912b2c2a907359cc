#pragma once
// Plays one level at a time. Warmup draws the level's sections with a generator seeded per
// level, builds the arena, the player and the first section under `dynamicCont`, and the
// game state machine then runs play, section ending, section transition, and won or game
// over. Element deaths become score; the player may revive once. Every state change is an
// explicit SetState here; the timed states compare their duration on the game clock with
// strictly-greater tests.

#include <cstdint>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/core/core_behaviour.h"
#include "game/core/core_currencies_controller.h"
#include "game/core/game_state_type.h"
#include "game/core/level_stats.h"
#include "toolkit/fsm/finite_state_machine.h"
#include "toolkit/random/seeded_random.h"

class Arena;
class CamController;
class FPSHoldInputsHandler;
class IInputsListener;
class Player;
class ScoreController;
class Section;
class SwarmElem;
class SwarmManager;

class CoreController : public CoreBehaviour {
 public:
  // Authored with the scene.
  engine::Ref<::CoreDef> def;
  engine::Ref<CamController> cam;
  engine::Ref<SwarmManager> swarmManager;
  engine::Ref<ScoreController> scoreController;
  engine::Ref<engine::Transform> dynamicCont;

  engine::Event<> onWarmup;
  engine::Event<> onGameStarted;
  engine::Event<> onGameWon;
  engine::Event<> onGameOver;
  engine::Event<> onRevive;  // after the revive's onGameStarted, once play has resumed
  engine::Event<> onSectionCompleted;
  engine::Event<> onSectionChanged;

  Section* CurrentSection() const;
  int CurrentSectionIndex() const { return currentSectionIndex_; }
  Arena* CurrentArena() const;
  std::int64_t CurrentLevelIdx() const { return currentLevelIdx_; }
  // Seed of the current level's generator (tools print a level from it).
  int CurrentSeed() const { return currentSeed; }
  // Seeds the generator the levels' seeds are drawn from (tools replaying runs alike).
  void SeedLevels(int seed) { random = VORN::OndraToolkit::SeededRandom(seed); }
  Player* CurrentPlayer() const;
  const std::vector<engine::Ref<Section>>& CurrentLevelPrefabs() const { return currentLevelPrefabs; }

  // Written by the debug tools; each applies to the next warm-up only.
  std::vector<engine::Ref<Section>> debugForcedLevel;
  engine::Ref<Arena> debugForcedArena;

  CoreCurrenciesController currenciesController;
  // Shots, hits, kills and play time of the current level, for the victory screen.
  LevelStats levelStats;

  VORN::OndraToolkit::FSM::FiniteStateMachine<GameStateType> GameStateMachine;
  GameStateType GS_WARMUP;
  GameStateType GS_STARTED;
  GameStateType GS_SECTION_ENDING;
  GameStateType GS_SECTION_TRANSTION;
  GameStateType GS_WON;
  GameStateType GS_GAME_OVER;

  // A revive was used; the end screens clear it.
  bool ReviveDone = false;

  // Prepares the level and enters GS_WARMUP. The same level right after itself keeps its
  // seed when the definition replays same levels; any other level draws a new one.
  void Warmup(std::int64_t levelIdx);
  // Starts or resumes play, in any state.
  void Go();
  // Ends the section being played as cleared; ignored outside GS_STARTED.
  void EndSection();
  void GenerateLevel();
  bool CanRevive() const { return !ReviveDone; }
  // Kills the section's elements and spawners, resumes play, then raises onRevive. The
  // caller checks CanRevive.
  void Revive();
  // Who receives touch input now; nullptr for nobody.
  IInputsListener* GetCurrentInputsListener();

  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  void EnterWarmup();
  void Cleanup();
  void CreateArena();
  void CreatePlayer();
  void CreateCurrentSection();
  Section* CreateSection(Section& sectionTemplate);
  void PrepareSections();
  Section* TakePreparedSection();
  void EnterGame();
  void GameUpdate();
  void OnHitElem(SwarmElem* elem);
  IInputsListener* GameGetInputsListener();
  void UpdateSectionEnding();
  void NextSection();
  void EnterSectionTransition();
  void UpdateSectionTransition();
  void Win();
  void EnterWon();
  void GameOver();
  void EnterGameOver();
  void ReleaseHeldInput();
  FPSHoldInputsHandler* PlayerInputs() const;

  engine::Ref<Section> currentSection_;
  int currentSectionIndex_ = 0;
  engine::Ref<Arena> currentArena_;
  std::int64_t currentLevelIdx_ = 0;
  engine::Ref<Player> currentPlayer_;
  std::vector<engine::Ref<Section>> currentLevelPrefabs;
  // The level's later sections, copied at warm-up under an inactive holder and handed out
  // at their transitions in place of a copy made then; by section index, null once taken.
  std::vector<engine::Ref<Section>> preparedSections_;
  VORN::OndraToolkit::SeededRandom random;
  int currentSeed = 0;
  engine::Subscription hitElemSubscription_ = 0;
  bool reviving_ = false;  // the revive's kills are not the player's
};
