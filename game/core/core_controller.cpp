/*
 * Runs a level as a state machine: awake attaches the Enter and Update methods to the states, and
 * the other methods move between them with SetState. Warmup seeds the generator and enters
 * GS_WARMUP, which clears the previous level and builds the new one; Go begins play. GameUpdate
 * then ends the section once the swarm is gone, or the game once the swarm is near the player. A
 * finished section passes through ending and transition, which creates the next section or wins.
 * Level and arena are drawn from the same seeded generator, so the order of the building steps
 * affects what a seed produces.
 */
#include "game/core/core_controller.h"

#include <glm/geometric.hpp>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/combat/cam_controller.h"
#include "game/combat/fps_hold_inputs_handler.h"
#include "game/combat/hit_target.h"
#include "game/combat/player.h"
#include "game/combat/weapon.h"
#include "game/core/arena.h"
#include "game/core/level_generator.h"
#include "game/core/level_preload.h"
#include "game/core/score_controller.h"
#include "game/core/section.h"
#include "game/swarm/move_to_target.h"
#include "game/swarm/swarm_elem.h"
#include "game/swarm/swarm_manager.h"
#include "game/swarm/swarm_shape.h"
#include "game/swarm/swarm_spawner.h"
#include "toolkit/pooling/pools_manager.h"
#include "toolkit/pooling/spare_copy.h"
#include "toolkit/random/random_extensions.h"

using VORN::OndraToolkit::RandomExtensions;
using VORN::OndraToolkit::SeededRandom;
using VORN::OndraToolkit::Pooling::MakeSpareCopy;
using VORN::OndraToolkit::Pooling::PoolsManager;
using VORN::OndraToolkit::Pooling::RedrawCreationSeeds;

namespace {
// A missing definition is broken content: fail loudly rather than read through null.
const ::CoreDef& required(const ::CoreDef* def) {
  if (!def) throw std::logic_error("CoreController has no CoreDef");
  return *def;
}

// The elements that reached the player are at the camera, some inside its near plane.
// Killed like the others, they would flash white and tumble through the view for a few
// frames; they leave unseen instead (still killed and scored), without their bursts.
void hideElementsAtThePlayer(SwarmManager& swarm, const glm::vec3& player, float reach) {
  for (SwarmElem* elem : swarm.allElems) {
    const glm::vec3 d = elem->transform().position() - player;
    // Squared lengths are compared to spare a square root: with a reach of 2, an element 1.5 away
    // gives 2.25 against 4 and is hidden, one 3 away gives 9 and is left alone.
    if (glm::dot(d, d) > reach * reach) continue;
    if (HitTarget* target = elem->hitTarget.get()) {
      target->hitFx = nullptr;
      target->explosionFx = nullptr;
    }
    elem->gameObject().setActive(false);
  }
}
}  // namespace

Section* CoreController::CurrentSection() const { return currentSection_.get(); }
Arena* CoreController::CurrentArena() const { return currentArena_.get(); }
Player* CoreController::CurrentPlayer() const { return currentPlayer_.get(); }

// Must run before the first SetState, since the states do their work through these callbacks.
void CoreController::awake() {
  GS_WARMUP.startAction = [this] { EnterWarmup(); };
  GS_STARTED.startAction = [this] { EnterGame(); };
  GS_STARTED.updateAction = [this] { GameUpdate(); };
  GS_SECTION_ENDING.updateAction = [this] { UpdateSectionEnding(); };
  GS_SECTION_TRANSTION.startAction = [this] { EnterSectionTransition(); };
  GS_SECTION_TRANSTION.updateAction = [this] { UpdateSectionTransition(); };
  GS_WON.startAction = [this] { EnterWon(); };
  GS_GAME_OVER.startAction = [this] { EnterGameOver(); };
  // Only the three playing states get a listener function. In warm-up and on the end screens
  // GetCurrentInputsListener finds none and returns nullptr, so touches go to nobody.
  const auto playerListener = [this] { return GameGetInputsListener(); };
  GS_STARTED.getInputsListenerFunc = playerListener;
  GS_SECTION_ENDING.getInputsListenerFunc = playerListener;
  GS_SECTION_TRANSTION.getInputsListenerFunc = playerListener;

  if (def) currenciesController.Setup(def->currencies);
  // currentLevelIdx_ starts at 0, so a first Warmup(0) with replaySameLevels on counts as a repeat
  // and keeps the current seed. This draw gives it a real one to keep.
  currentSeed = random.Next();
  if (swarmManager)
    hitElemSubscription_ = swarmManager->onHitElem.subscribe([this](SwarmElem* elem) { OnHitElem(elem); });
}

// Zero stands for no subscription, so clearing the id keeps a second call from unsubscribing
// again.
void CoreController::onDestroy() {
  if (swarmManager && hitElemSubscription_) swarmManager->onHitElem.unsubscribe(hitElemSubscription_);
  hitElemSubscription_ = 0;
}

void CoreController::update() {
  // Play time includes the section endings and transitions but not the menu or the end screens.
  // The state is read before the machine updates, so the frame that ends the level still counts.
  const GameStateType* state = GameStateMachine.CurrentState();
  if (state == &GS_STARTED || state == &GS_SECTION_ENDING || state == &GS_SECTION_TRANSTION)
    levelStats.playTime += engine::Time::deltaTime();
  GameStateMachine.Update();
}

void CoreController::Warmup(std::int64_t levelIdx) {
  // Has to be worked out before currentLevelIdx_ is overwritten below.
  const bool sameLevel = def && def->replaySameLevels && levelIdx == currentLevelIdx_;
  if (!sameLevel) currentSeed = random.Next();
  // Restarting the generator from the seed makes a replay begin its draws at the same point. With
  // replay on, warm-ups for levels 3, 3 and 4 use one seed for both 3s and draw another for 4,
  // taken from the generator as the last level left it.
  random = SeededRandom(currentSeed);
  currentLevelIdx_ = levelIdx;
  GameStateMachine.SetState(&GS_WARMUP);
}

// The order is fixed by what each step needs. Cleanup releases everything under dynamicCont, so it
// precedes the building; GenerateLevel fills the prefab list that preloading and PrepareSections
// read; the player's Setup takes the arena; and the first section needs both the player's position
// and the level scaling.
void CoreController::EnterWarmup() {
  Cleanup();
  GenerateLevel();
  if (engine::Scene* owner = scene()) PreloadLevel(*owner, currentLevelPrefabs, required(CoreDef()));
  PrepareSections();
  CreateArena();
  CreatePlayer();
  swarmManager->levelScaling = LevelScaling::At(required(CoreDef()).levelScaling, currentLevelIdx_);
  CreateCurrentSection();
  if (cam) cam->Setup(&currentPlayer_->transform());
  onWarmup.invoke();
}

void CoreController::Cleanup() {
  swarmManager->Clear();
  scoreController->Reset();
  currenciesController.Reset();
  levelStats = {};
  PoolsManager::ReleaseAllPooledChildren(dynamicCont.get());
  // Releasing a child can change the container's child list, so the loop walks a separate vector.
  std::vector<engine::Transform*> children = dynamicCont->children();
  for (engine::Transform* child : children) PoolsManager::ReleaseObject(&child->gameObject());
}

void CoreController::GenerateLevel() {
  LevelGenerator::GenerateLevel(required(CoreDef()), currentLevelIdx_, random, &debugForcedLevel, currentLevelPrefabs);
  currentSectionIndex_ = 0;
  debugForcedLevel.clear();
}

// A forced arena replaces the draw entirely, so the generator does not advance in that case. The
// choice is held in a local because debugForcedArena is cleared at the end.
void CoreController::CreateArena() {
  const engine::Ref<Arena> arenaTemplate =
      debugForcedArena ? debugForcedArena : RandomExtensions::ListElem(random, required(def.get()).arenas);
  currentArena_ = engine::instantiate(*arenaTemplate, dynamicCont.get());
  debugForcedArena.reset();
}

void CoreController::CreatePlayer() {
  currentPlayer_ = engine::instantiate(*required(CoreDef()).player.prefab, dynamicCont.get());
  currentPlayer_->Setup(currentArena_.get());
  swarmManager->player = currentPlayer_;
  // Each warm-up creates a new player, so its weapons are subscribed afresh. Every shot counts
  // once, and also as a hit when the event says so: 10 shots with 7 on target give shots 10 and
  // hits 7.
  for (const auto& weapon : currentPlayer_->weapons)
    if (weapon)
      weapon->onShoot.subscribe([this](bool hit) {
        ++levelStats.shots;
        levelStats.hits += hit ? 1 : 0;
      });
}

// The first section is created within the same warm-up, so copying starts at index 1: three
// prefabs give an empty slot followed by two copies. The holder sits under dynamicCont, so Cleanup
// releases unused copies along with the rest.
void CoreController::PrepareSections() {
  preparedSections_.assign(currentLevelPrefabs.size(), nullptr);
  if (currentLevelPrefabs.size() < 2) return;
  engine::GameObject* holder = scene()->createObject("PreparedSections", dynamicCont.get());
  // Switched off before any copy is placed under it, so that the waiting sections do not become
  // active in the scene.
  holder->setActive(false);
  for (std::size_t i = 1; i < currentLevelPrefabs.size(); ++i)
    if (const Section* prefab = currentLevelPrefabs[i].get())
      preparedSections_[i] = MakeSpareCopy(prefab->gameObject(), holder->transform())->getComponent<Section>();
}

Section* CoreController::TakePreparedSection() {
  const auto index = static_cast<std::size_t>(currentSectionIndex_);
  if (index >= preparedSections_.size()) return nullptr;
  Section* section = preparedSections_[index].get();
  // Emptying the slot ensures a copy is handed out once; a null result makes CreateSection
  // instantiate the template instead.
  preparedSections_[index] = nullptr;
  if (!section) return nullptr;
  // Done while the section is still under the inactive holder, before the move below can bring it
  // to life.
  RedrawCreationSeeds(section->gameObject());
  section->transform().setParent(dynamicCont.get(), false);
  return section;
}

void CoreController::CreateCurrentSection() {
  // at throws std::out_of_range when the level has no section at this index, instead of reading
  // past the list.
  currentSection_ = CreateSection(*currentLevelPrefabs.at(static_cast<std::size_t>(currentSectionIndex_)));
}

Section* CoreController::CreateSection(Section& sectionTemplate) {
  Section* section = TakePreparedSection();
  if (!section) section = engine::instantiate(sectionTemplate, dynamicCont.get());
  engine::Transform& t = section->transform();
  t.setPosition(glm::vec3(0.0f));
  // The section sits at the origin and faces directly away from the player, on the level: a player
  // at (0, 1, -5) gives a forward of (0, 0, 5). The player must stand off the vertical axis, or
  // the vector would be zero and have no direction.
  glm::vec3 away = -currentPlayer_->transform().position();
  away.y = 0;
  t.setForward(away);
  // Scaling comes before Setup, so that Setup works on the section as scaled for this level.
  swarmManager->levelScaling.ApplyTo(section->gameObject());
  section->Setup(CoreDef(), swarmManager.get(), currentPlayer_.get());
  return section;
}

// Revive comes through here too, so onGameStarted can be raised more than once in a level. Its
// listeners run before the state changes.
void CoreController::Go() {
  onGameStarted.invoke();
  GameStateMachine.SetState(&GS_STARTED);
  if (FPSHoldInputsHandler* inputs = PlayerInputs()) inputs->SetActive(true);
}

// Runs on every entry to GS_STARTED: at the start, after each section transition and after a
// revive. Shapes and spawners therefore receive their target and their Go again when play resumes
// in the same section.
void CoreController::EnterGame() {
  engine::logInfo("Enter Game");
  Player* player = currentPlayer_.get();
  Section* section = currentSection_.get();
  if (!player || !section) return;  // no warm-up yet
  // Indexing with the size read on each turn keeps the walk within bounds if starting a shape
  // alters the list.
  for (std::size_t i = 0; i < section->allShapes.size(); ++i) {
    SwarmShape* shape = section->allShapes[i].get();
    if (!shape) continue;
    shape->SetTarget(player);
    shape->Go();
  }
  for (std::size_t i = 0; i < section->allSpawner.size(); ++i) {
    SwarmSpawner* spawner = section->allSpawner[i].get();
    if (!spawner) continue;
    spawner->SetStarted(true);
    if (!spawner->moveToTarget) continue;
    spawner->moveToTarget->SetTarget(player);
    spawner->moveToTarget->Go();
  }
  player->Started = true;
}

void CoreController::GameUpdate() {
  const Section* section = currentSection_.get();
  if (!section) return;
  // An empty swarm is not enough, as a remaining spawner may still add elements. This test comes
  // first and returns, so clearing the section wins over losing in the same frame.
  if (swarmManager->ElemCount() == 0 && section->allSpawner.empty()) {
    EndSection();
    return;
  }
  if (swarmManager->NearPlayer()) GameOver();
}

void CoreController::EndSection() {
  // Only a section being played can end: from the menu's warm-up this would start play
  // behind the menu, and on the victory screen it would win the level a second time.
  if (GameStateMachine.CurrentState() != &GS_STARTED) return;
  // The state changes before the event goes out, so the guard above also turns away an EndSection
  // called by a listener.
  GameStateMachine.SetState(&GS_SECTION_ENDING);
  onSectionCompleted.invoke();
}

void CoreController::UpdateSectionEnding() {
  if (GameStateMachine.GetCurrentStateDuration() > required(CoreDef()).sectionEndingDuration) NextSection();
}

void CoreController::NextSection() { GameStateMachine.SetState(&GS_SECTION_TRANSTION); }

// With three sections the index becomes 1, then 2, and at 3 the level is won. onSectionChanged is
// raised in that last case too, when the index equals the section count, and CurrentSection still
// returns the finished section during the event.
void CoreController::EnterSectionTransition() {
  ++currentSectionIndex_;
  onSectionChanged.invoke();
  if (currentSectionIndex_ >= static_cast<int>(currentLevelPrefabs.size())) {
    Win();
    return;
  }
  if (Player* player = currentPlayer_.get(); player && currentArena_)
    player->LookAtTarget(&currentArena_->transform(), true);
  swarmManager->Clear();
  if (Section* finished = currentSection_.get()) {
    // Effects spawned under the section (a spawner's explosion) outlive it: they go back to
    // their pools instead of being destroyed with it.
    PoolsManager::ReleaseAllPooledChildren(&finished->transform());
    scene()->destroy(&finished->gameObject());
  }
  // The new section is set up but idle; EnterGame starts its shapes and spawners when the
  // transition ends.
  CreateCurrentSection();
}

void CoreController::UpdateSectionTransition() {
  if (GameStateMachine.GetCurrentStateDuration() > required(CoreDef()).sectionTransitionDuration)
    GameStateMachine.SetState(&GS_STARTED);
}

void CoreController::Win() {
  GameStateMachine.SetState(&GS_WON);
  ReleaseHeldInput();
}

void CoreController::EnterWon() {
  engine::logInfo("VICTORY");
  onGameWon.invoke();
}

void CoreController::GameOver() {
  GameStateMachine.SetState(&GS_GAME_OVER);
  ReleaseHeldInput();
}

// The end states name no touch receiver, so the lift of a finger held now would never
// arrive: the weapons would keep firing behind the end screen.
void CoreController::ReleaseHeldInput() {
  if (FPSHoldInputsHandler* inputs = PlayerInputs()) inputs->SetIsDown(false);
}

void CoreController::EnterGameOver() {
  engine::logInfo("GAME OVER");
  onGameOver.invoke();
}

// Kills made by a revive add to the score but not to the player's kill count.
void CoreController::OnHitElem(SwarmElem* elem) {
  scoreController->IncScore(1, &elem->transform(), ScoreController::ScoreType::DEFAULT_SCORE);
  if (!reviving_) ++levelStats.kills;
}

void CoreController::Revive() {
  // Twice the kill radius: the ones just behind keep flying at the camera once dead.
  if (const Player* player = currentPlayer_.get(); player && def)
    hideElementsAtThePlayer(*swarmManager, player->transform().position(), 2 * def->swarmDef.killPlayerRadius);
  // The deaths report through OnHitElem while the kills run, so the flag has to stay up around
  // both the elements and the spawners.
  reviving_ = true;
  swarmManager->KillAllElem();
  if (const Section* section = currentSection_.get()) {
    const std::vector<engine::Ref<SwarmSpawner>> spawners = section->allSpawner;  // each death shrinks the list
    for (const auto& spawner : spawners)
      if (spawner && spawner->hitTarget) spawner->hitTarget->KillNow();
  }
  reviving_ = false;
  // Both marks are set before Go, so listeners of onGameStarted already see the revive as used.
  ReviveDone = true;
  levelStats.revived = true;
  Go();
  onRevive.invoke();
}

IInputsListener* CoreController::GetCurrentInputsListener() {
  GameStateType* state = GameStateMachine.CurrentState();
  if (!state || !state->getInputsListenerFunc) return nullptr;
  return state->getInputsListenerFunc();
}

IInputsListener* CoreController::GameGetInputsListener() { return PlayerInputs(); }

// The handler belongs to the current player, who is replaced at each warm-up, so it is looked up
// on every use and not stored.
FPSHoldInputsHandler* CoreController::PlayerInputs() const {
  Player* player = currentPlayer_.get();
  return player ? player->inputsHandler.get() : nullptr;
}

namespace {
// The fields marked Required are used without a null check while a level is built, as in Cleanup.
// cam is not, and EnterWarmup tests it first.
const engine::Reflect<CoreController, CoreBehaviour> reflectCoreController{
    "CoreController", [](auto& r) {
      r.field("def", &CoreController::def, engine::FieldRule::Required)
          .field("cam", &CoreController::cam)
          .field("swarmManager", &CoreController::swarmManager, engine::FieldRule::Required)
          .field("scoreController", &CoreController::scoreController, engine::FieldRule::Required)
          .field("dynamicCont", &CoreController::dynamicCont, engine::FieldRule::Required)
          .field("onWarmup", &CoreController::onWarmup)
          .field("onGameStarted", &CoreController::onGameStarted)
          .field("onGameWon", &CoreController::onGameWon)
          .field("onGameOver", &CoreController::onGameOver)
          .field("onRevive", &CoreController::onRevive)
          .field("onSectionCompleted", &CoreController::onSectionCompleted)
          .field("onSectionChanged", &CoreController::onSectionChanged)
          .operation("Warmup", &CoreController::Warmup)
          .operation("Go", &CoreController::Go)
          .operation("EndSection", &CoreController::EndSection)
          .operation("GenerateLevel", &CoreController::GenerateLevel)
          .operation("Revive", &CoreController::Revive);
    }};
}  // namespace
