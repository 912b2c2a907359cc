#pragma once
// The special attack in the player's hand: every enemy killed fills the charge by
// 1 / killsToCharge (times the charge-speed upgrade's scale); a full charge can be spent on
// one volley. A volley that finds no dangerous target in front spends nothing, so a press
// at an empty sky is never wasted.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/event_subscriptions.h"
#include "engine/core/object.h"
#include "toolkit/audio/sfx.h"

class SpecialAttack;
class SwarmManager;

class SpecialAttackCharge : public engine::Component {
 public:
  // Authored; the manager defaults to the scene's.
  engine::Ref<SpecialAttack> specialAttack;
  engine::Ref<SwarmManager> swarmManager;
  int killsToCharge = 30;
  VORN::OndraToolkit::SFX fireSFX;  // may be empty

  // Set by the charge-speed upgrade.
  float chargeSpeedScale = 1;

  // Raised after each volley that launched something.
  engine::Event<> onFired;

  // 0 (empty) to 1 (ready).
  float Charge() const { return charge_; }
  bool Ready() const { return charge_ >= 1.0f; }
  void AddKill();
  // Fires one volley when ready; true when it launched at least one bullet (the charge is
  // then spent).
  bool TryFire();

  void awake() override;
  void onDestroy() override { subscriptions_.Clear(); }

 private:
  engine::EventSubscriptions subscriptions_;
  float charge_ = 0;
};
