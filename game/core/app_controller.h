#pragma once
// The application controller: ties the core game to the player's saved progress. It warms
// up the saved level before the first frame, advances the saved level on a win, records
// a new best score when a level ends, banks won coins, offers the screens' actions and,
// inside the editor (--dev), a few debug keys.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"

class CoreController;
class MetaDef;
class SavedDataController;

class AppController : public engine::Component {
 public:
  engine::Ref<CoreController> coreGame;
  engine::Ref<SavedDataController> savedDataController;
  engine::Ref<MetaDef> metaDef;
  engine::Event<> onGameExited;
  engine::Event<> onCurrenciesChanged;
  engine::Event<> onLevelChanged;
  engine::Event<> onLevelCleared;
  engine::Event<> onBestScoreChanged;
  // A game left before its end (the pause overlay's main menu), raised before the quit.
  engine::Event<> onGameLeft;
  bool needRestart = false;

  // Back to the menu state: onGameExited, then a warm-up of the saved level.
  void Quit();
  // Leaves a running game for the menu: it ends as a lost game would (the best score kept,
  // onGameLeft for the counters and analytics), then Quit.
  void Leave();
  // Quit, then play at once.
  void Restart();
  void Go();
  std::int64_t GetPlayerLevel();
  // The one-based number shown for a level index, `ahead` levels on (1: that level, 2: the
  // next one); it stops at the largest 64-bit value rather than wrapping.
  static std::int64_t LevelNumber(std::int64_t levelIdx, std::int64_t ahead = 1);
  std::int64_t GetBestScore();
  // The most stars won at the level index (saved with the progress).
  int GetStars(std::int64_t levelIdx);
  std::int64_t GetCurrencies();
  // Clears every stored preference and the saved data, applies the settings switches as
  // reset, then quits to the menu.
  void ResetData();
  void DebugNextLevel();
  void DebugRich();
  void DebugPoor();

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void OnGameStarted() {}
  void OnGameOver();
  void OnGameEnded();
  // Keeps the stars of the level just won when they beat the saved ones.
  void RegisterStars();
  void OnWinCurrency(std::int32_t count, engine::Transform* fromObj);
  void WinCurrencies(std::int32_t count);
  void RegisterBestScore();
  void ApplySettings();
  void Save();

  engine::Subscription startedSub_ = 0, overSub_ = 0, wonSub_ = 0, currencySub_ = 0;
  engine::Ref<CoreController> subscribedTo_;
};
