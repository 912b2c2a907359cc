#pragma once
// The victory screen, opened once the cleared level has been saved: the run's score
// counting up from 0, the number of the level just cleared, and the best marker for a
// score at least equal to the best score. Continue clears the revive flag and leaves
// through an interstitial request back to the main menu on the next level.

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/ui/ui_menu.h"
#include "toolkit/ui/counters/ui_incrementable_counter.h"

class UIVictory : public UIMenu {
 public:
  // Authored; all may be empty.
  engine::Ref<VORN::OndraToolkit::UI::UIIncrementableCounter> scoreCounter;
  engine::Ref<VORN::OndraToolkit::UI::UIIncrementableCounter> levelCounter;
  engine::Ref<engine::GameObject> best;

  void Continue();

  void Show() override;
};
