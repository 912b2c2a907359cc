#pragma once
// One upgrade on the main menu: its name, its level out of the top level, the price of the
// next level (or the top-level mark) and a buy control that is interactable only while the
// coins can pay. It follows purchases and every change of the coins while it is enabled.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event_subscriptions.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "toolkit/ui/text_wrapper.h"

class UpgradesController;

class UIUpgradeButton : public engine::Component {
 public:
  // Authored.
  std::string upgradeId;
  engine::Ref<TextWrapper> nameText;
  engine::Ref<TextWrapper> levelText;
  engine::Ref<TextWrapper> priceText;
  engine::Ref<engine::Button> button;

  void Buy();
  void Refresh();

  void onEnable() override;
  void onDisable() override;

 private:
  UpgradesController* Upgrades();

  engine::Ref<UpgradesController> upgrades_;
  engine::EventSubscriptions subscriptions_;
};
