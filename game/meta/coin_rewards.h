#pragma once
// Where play earns coins: the authored coins of CoreDef.currencies at each cleared section
// and for the won level, each won through the core currencies controller from the point
// where the last enemy fell, so the coin display flies them in from there. Its own
// transform marks that point.

#include "engine/core/component.h"
#include "engine/core/event_subscriptions.h"
#include "engine/core/object.h"

class CoreController;
class SwarmElem;

class CoinRewards : public engine::Component {
 public:
  // Authored with the scene.
  engine::Ref<CoreController> coreGame;
  int debugCoins = 100;  // coins of one DebugWinCoins

  // Debug control: wins debugCoins from a point in front of the player, through the same
  // path as play, so the fly-in can be seen at once.
  void DebugWinCoins();

  void awake() override;
  void onDestroy() override;

 private:
  void OnElemDied(SwarmElem* elem);
  void OnSectionCompleted();
  void OnGameWon();
  void Win(int count);

  engine::EventSubscriptions subscriptions_;
};
