#pragma once
// The victory screen, opened once the cleared level has been saved: the run's score
// counting up from 0, the number of the level just cleared, the best marker for a score at
// least equal to the best score, and the coins won in the level, which follow every later
// win (the level's own coins may be won just after the screen opens). The multiply offer
// shows while a rewarded video is ready and the coins were not multiplied yet; a watched
// video multiplies them once, and any answer ends the offer, so declining or a failed
// video keeps the plain amount. Below the title the level's kills, accuracy and play time,
// above it the stars won (from the CoreDef's thresholds). Continue clears the revive flag and leaves through an
// interstitial request back to the main menu on the next level.

#include <string>
#include <vector>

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
  engine::Ref<engine::GameObject> multiplyCont;        // holds the multiply control
  engine::Ref<TextWrapper> multiplyText;               // "MULTIPLY_FORMAT" with the multiplier
  engine::Ref<TextWrapper> killsText;                  // "KILLS_FORMAT" with the player's kills
  engine::Ref<TextWrapper> accuracyText;               // "ACCURACY_FORMAT" with the hits per shot in %
  engine::Ref<TextWrapper> timeText;                   // "TIME_FORMAT" with the play time as m:ss
  std::vector<engine::Ref<engine::GameObject>> stars;  // slot n shows when n + 1 stars are won

  // Play time as minutes and two-digit seconds, rounded to the second.
  static std::string FormatTime(double seconds);

  void Continue();
  void MultiplyCoins();

  void Show() override;
  void OnSetup() override;
  void onDestroy() override;

 private:
  void RefreshCoins();
  void ShowStats();
  void EndMultiplyOffer();

  engine::EventSubscriptions subscriptions_;
};
