#pragma once
// One upgrade on the main menu: its name, its level out of the top level, the price of the
// next level (or the top-level mark) and a buy control that is interactable only while the
// coins can pay. It follows purchases, every change of the coins and of the language while
// it is enabled.
//
// A card the coins cannot pay for looks switched off (its canvas group at disabledAlpha);
// a tap on it, or on a card at its top level, is refused: the card shakes sideways for
// shakeDuration (real time) and plays refuseSFX.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event_subscriptions.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_events.h"
#include "toolkit/audio/sfx.h"
#include "toolkit/ui/text_wrapper.h"

class UpgradesController;

class UIUpgradeButton : public engine::Component, public engine::PointerClickHandler {
 public:
  // Authored.
  std::string upgradeId;
  engine::Ref<TextWrapper> nameText;
  engine::Ref<TextWrapper> levelText;
  engine::Ref<TextWrapper> priceText;
  engine::Ref<engine::Button> button;
  VORN::OndraToolkit::SFX refuseSFX;
  float disabledAlpha = 0.6f;
  float shakeDistance = 16.0f;  // canvas units
  float shakeDuration = 0.3f;   // seconds

  void Buy();
  void Refresh();
  bool Shaking() const { return shakeStart_ >= 0; }

  void onPointerClick(const engine::PointerEventData& data) override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  UpgradesController* Upgrades();
  void Refuse();
  void StopShake();

  engine::Ref<UpgradesController> upgrades_;
  engine::EventSubscriptions subscriptions_;
  float shakeStart_ = -1;  // unscaled seconds; < 0: still
  float restX_ = 0;
};
