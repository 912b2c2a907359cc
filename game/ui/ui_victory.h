#pragma once
// The victory screen, opened once the cleared level has been saved: the run's score
// counting up from 0, the number of the level just cleared, the best marker for a score at
// least equal to the best score, and the coins won in the level, which follow every later
// win (the level's own coins may be won just after the screen opens). The multiply offer
// shows while a rewarded video is ready and the coins were not multiplied yet; a watched
// video multiplies them once, and any answer ends the offer, so declining or a failed
// video keeps the plain amount. Continue clears the revive flag and leaves through an
// interstitial request back to the main menu on the next level.

#include "engine/core/event_subscriptions.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/ui/ui_menu.h"
#include "toolkit/ui/counters/ui_incrementable_counter.h"
#include "toolkit/ui/text_wrapper.h"

class UIVictory : public UIMenu {
 public:
  // Authored; all may be empty.
  engine::Ref<VORN::OndraToolkit::UI::UIIncrementableCounter> scoreCounter;
  engine::Ref<VORN::OndraToolkit::UI::UIIncrementableCounter> levelCounter;
  engine::Ref<engine::GameObject> best;
  engine::Ref<VORN::OndraToolkit::UI::UIIncrementableCounter> coinsCounter;
  engine::Ref<engine::GameObject> multiplyCont;  // holds the multiply control
  engine::Ref<TextWrapper> multiplyText;         // "MULTIPLY_FORMAT" with the multiplier

  void Continue();
  void MultiplyCoins();

  void Show() override;
  void OnSetup() override;
  void onDestroy() override;

 private:
  void RefreshCoins();
  void EndMultiplyOffer();

  engine::EventSubscriptions subscriptions_;
};
