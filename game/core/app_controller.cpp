/*
 * Turns core game events into saved progress, and screen actions into warm-ups and starts. awake
 * subscribes to the core and onDestroy removes the same subscriptions; in between, a win runs
 * through stars, level index and best score, then a save, then onLevelCleared. Quit is the shared
 * way back to the menu, used by start, Leave, Restart, ResetData and DebugNextLevel. Values are
 * written before the matching change event is raised, so a listener that reads them back gets the
 * new ones.
 */
#include "game/core/app_controller.h"

#include <limits>

#include "engine/core/reflection.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/system/application.h"
#include "game/core/core_controller.h"
#include "game/core/core_def.h"
#include "game/core/score_controller.h"
#include "game/saved_data/app_settings.h"
#include "game/saved_data/saved_data_controller.h"

namespace {

// Refers to the inventory held in the controller's own data, so counts set through it change that
// data and not a copy.
auto& inventory(SavedDataController& controller) { return controller.SavedData().inventory; }

}  // namespace

void AppController::awake() {
  engine::Application::setTargetFrameRate(60);
  engine::Physics::autoSyncTransforms.set(*scene(), false);
  CoreController* core = coreGame.get();
  if (!core) return;
  // Kept beside the subscription ids, which mean something only to this core: onDestroy must
  // unsubscribe there even if coreGame has been pointed elsewhere since.
  subscribedTo_ = core;
  startedSub_ = core->onGameStarted.subscribe([this] { OnGameStarted(); });
  overSub_ = core->onGameOver.subscribe([this] { OnGameOver(); });
  wonSub_ = core->onGameWon.subscribe([this] { OnGameEnded(); });
  currencySub_ = core->currenciesController.onWinCurrencies.subscribe(
      [this](std::int32_t count, engine::Transform* from) { OnWinCurrency(count, from); });
}

// The handlers capture this, so they have to be gone before the component is.
void AppController::onDestroy() {
  CoreController* core = subscribedTo_.get();
  if (!core) return;
  core->onGameStarted.unsubscribe(startedSub_);
  core->onGameOver.unsubscribe(overSub_);
  core->onGameWon.unsubscribe(wonSub_);
  core->currenciesController.onWinCurrencies.unsubscribe(currencySub_);
}

// The warm-up relies on the state actions that CoreController::awake installs, so that awake must
// have run by now.
void AppController::start() { Quit(); }

void AppController::update() {
  using engine::Input;
  using engine::Key;
  const bool editor = engine::Application::isEditor();
  if (editor && Input::getKeyDown(Key::R)) needRestart = true;
  // The flag is public, so other code can ask for a restart that happens here on the next update.
  // It is cleared after Restart, which means a request raised during the restart itself is
  // absorbed by it.
  if (needRestart) {
    Restart();
    needRestart = false;
  }
  if (editor && Input::getKeyDown(Key::Q)) Quit();
  if (editor && Input::getKeyDown(Key::U)) DebugNextLevel();
  if (editor && Input::getKeyDown(Key::N) && coreGame) coreGame->EndSection();
}

// Listeners of onGameExited run before the warm-up resets the score, coins and stats of the game
// being left. The saved index is read at this point, so after a win it has already moved on and
// the next level is prepared.
void AppController::Quit() {
  onGameExited.invoke();
  if (coreGame) coreGame->Warmup(GetPlayerLevel());
}

void AppController::Leave() {
  // Must come before Quit, whose warm-up resets the score controller.
  RegisterBestScore();
  onGameLeft.invoke();
  Quit();
}

// After a loss the saved index is unchanged and the same level is played again; after a win this
// plays the following one.
void AppController::Restart() {
  Quit();
  if (coreGame) coreGame->Go();
}

void AppController::Go() {
  if (coreGame) coreGame->Go();
}

std::int64_t AppController::GetPlayerLevel() {
  return savedDataController ? inventory(*savedDataController).GetCount(SavedDataTUType::LEVEL_IDX) : 0;
}

std::int64_t AppController::LevelNumber(std::int64_t levelIdx, std::int64_t ahead) {
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  // Comparing with max - ahead avoids an overflowing sum. With ahead 2, index 0 gives 2, while
  // index max - 1 exceeds max - 2 and gives max. A negative ahead would overflow the subtraction,
  // so it must be zero or more.
  return levelIdx > max - ahead ? max : levelIdx + ahead;
}

std::int64_t AppController::GetBestScore() {
  return savedDataController ? inventory(*savedDataController).GetCount(SavedDataTUType::BEST_SCORE_DEFAULT) : 0;
}

std::int64_t AppController::GetCurrencies() {
  return savedDataController ? inventory(*savedDataController).GetCount(SavedDataTUType::CURRENCY) : 0;
}

void AppController::Save() {
  if (savedDataController) savedDataController->SaveData();
}

// Both stores are reset before the settings are applied and the events raised, so those see the
// reset values; Quit comes last because it warms up the level index read from the saved data.
void AppController::ResetData() {
  engine::Application::preferences().deleteAll();
  if (savedDataController) savedDataController->ResetData();
  ApplySettings();
  onCurrenciesChanged.invoke();
  onLevelChanged.invoke();
  Quit();
}

// The reset wrote the switches back on; the mixer and the haptics still hold the old ones.
void AppController::ApplySettings() {
  auto settings = AppSettings::Instance();
  if (!settings) return;
  // Writing back the value just read looks idle, but the setter is what passes the switch on to
  // the mixer.
  settings->AudioEnabled(settings->AudioEnabled());
  settings->VibrationsEnabled(settings->VibrationsEnabled());
}

void AppController::DebugNextLevel() {
  if (savedDataController) inventory(*savedDataController).AddReward(SavedDataTUType::LEVEL_IDX, 1);
  Save();
  onLevelChanged.invoke();
  Quit();
}

void AppController::DebugRich() {
  if (savedDataController) inventory(*savedDataController).AddReward(SavedDataTUType::CURRENCY, 100000);
  Save();
  onCurrenciesChanged.invoke();
}

void AppController::DebugPoor() {
  if (savedDataController) inventory(*savedDataController).SetCount(SavedDataTUType::CURRENCY, 0);
  Save();
  onCurrenciesChanged.invoke();
}

// Stars are filed under the core's level index, which stays at the level just won until the next
// warm-up, so advancing the saved index does not redirect them. Save is called here as well
// because RegisterBestScore saves only when there is a new record.
void AppController::OnGameEnded() {
  RegisterStars();
  if (savedDataController) inventory(*savedDataController).AddReward(SavedDataTUType::LEVEL_IDX, 1);
  RegisterBestScore();
  Save();
  onLevelCleared.invoke();
}

void AppController::OnGameOver() { RegisterBestScore(); }

void AppController::RegisterStars() {
  const CoreController* core = coreGame.get();
  if (!core || !core->def || !savedDataController) return;
  SavedDataInventory& saved = inventory(*savedDataController);
  const SavedDataTUType key = SavedDataInventory::StarsKey(core->CurrentLevelIdx());
  const int stars = core->levelStats.Stars(core->def->stars);
  // Keeps the best result: with 2 saved, winning 1 or 2 changes nothing and 3 replaces it. The
  // caller does the saving.
  if (stars > saved.GetCount(key)) saved.SetCount(key, stars);
}

int AppController::GetStars(std::int64_t levelIdx) {
  if (!savedDataController) return 0;
  return static_cast<int>(inventory(*savedDataController).GetCount(SavedDataInventory::StarsKey(levelIdx)));
}

// Can run twice for one game, on the game over and again in Leave. The second call finds a score
// no higher than the saved one and returns, so a record is announced once.
void AppController::RegisterBestScore() {
  if (!coreGame || !coreGame->scoreController || !savedDataController) return;
  const std::int64_t score = coreGame->scoreController->Score();
  if (score <= GetBestScore()) return;
  inventory(*savedDataController).SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, score);
  Save();
  onBestScoreChanged.invoke();
}

void AppController::OnWinCurrency(std::int32_t count, engine::Transform*) { WinCurrencies(count); }

// Coins are saved as they are won, so they are kept even when the level is lost afterwards. A
// multiplied reward arrives here as the extra coins only, which is why adding is enough.
void AppController::WinCurrencies(std::int32_t count) {
  if (savedDataController)
    inventory(*savedDataController).AddReward(SavedDataTUType::CURRENCY, static_cast<std::int64_t>(count));
  Save();
  onCurrenciesChanged.invoke();
}

namespace {
const engine::Reflect<AppController, engine::Component> reflectAppController{
    "AppController", [](auto& r) {
      r.field("coreGame", &AppController::coreGame)
          .field("savedDataController", &AppController::savedDataController)
          .field("metaDef", &AppController::metaDef)
          .field("onGameExited", &AppController::onGameExited)
          .field("onCurrenciesChanged", &AppController::onCurrenciesChanged)
          .field("onLevelChanged", &AppController::onLevelChanged)
          .field("onLevelCleared", &AppController::onLevelCleared)
          .field("onBestScoreChanged", &AppController::onBestScoreChanged)
          .field("onGameLeft", &AppController::onGameLeft)
          .operation("Quit", &AppController::Quit)
          .operation("Leave", &AppController::Leave)
          .operation("Restart", &AppController::Restart)
          .operation("Go", &AppController::Go)
          .operation("ResetData", &AppController::ResetData)
          .operation("DebugNextLevel", &AppController::DebugNextLevel)
          .operation("DebugRich", &AppController::DebugRich)
          .operation("DebugPoor", &AppController::DebugPoor);
    }};
}  // namespace
