#pragma once
// The game-over screen, opening with a big vibration: the run's score counting up from 0,
// the level number, and either the revive offer (once per level, while a rewarded video is
// ready) or the retry control.
// The offer's countdown runs on unscaled real time from the show, drawn by the gauge; when
// it runs out, or the player declines, the retry control replaces it. Retry clears the
// revive flag and, once an interstitial has been asked for, plays the same level again;
// Home, beside it, does the same but goes back to the main menu (and its shop) instead.

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/ui/ui_menu.h"
#include "toolkit/ui/counters/ui_incrementable_counter.h"
#include "toolkit/ui/counters/ui_incrementable_gauge.h"

class UIGameOver : public UIMenu {
 public:
  // Authored.
  engine::Ref<VORN::OndraToolkit::UI::UIIncrementableCounter> scoreCounter;  // may be empty
  engine::Ref<VORN::OndraToolkit::UI::UIIncrementableCounter> levelCounter;  // may be empty
  engine::Ref<engine::GameObject> retryCont;
  engine::Ref<engine::GameObject> respawnCont;
  engine::Ref<VORN::OndraToolkit::UI::UIIncrementableGauge> respawnGauge;

  float showTime = 0;  // unscaled seconds
  float duration = 0;  // seconds

  void Revive();
  void NoThanks();
  void Retry();
  void Home();

  void Show() override;
  void update() override;

 private:
  void ShowRetry();
  // Clears the revive flag, then runs then once an interstitial has been asked for.
  void Leave(void (AppController::*then)());
};
