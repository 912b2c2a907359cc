#include "game/ui/ui_upgrade_button.h"

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "game/core/app_controller.h"
#include "game/meta/upgrade_def.h"
#include "game/meta/upgrades_controller.h"
#include "toolkit/localization/localization_manager.h"

using VORN::OndraToolkit::Localization::LocalizationManager;

UpgradesController* UIUpgradeButton::Upgrades() {
  if (!upgrades_ && scene()) upgrades_ = scene()->findObjectOfType<UpgradesController>(true);
  return upgrades_.get();
}

void UIUpgradeButton::onEnable() {
  subscriptions_.Clear();
  if (UpgradesController* upgrades = Upgrades()) {
    subscriptions_.Add(*upgrades, upgrades->onUpgradesChanged, [this] { Refresh(); });
    if (AppController* app = upgrades->appController.get())
      subscriptions_.Add(*app, app->onCurrenciesChanged, [this] { Refresh(); });
  }
  Refresh();
}

void UIUpgradeButton::onDisable() { subscriptions_.Clear(); }

void UIUpgradeButton::Buy() {
  if (UpgradesController* upgrades = Upgrades()) upgrades->Buy(upgradeId);
}

void UIUpgradeButton::Refresh() {
  UpgradesController* upgrades = Upgrades();
  const UpgradeDef* upgrade = upgrades ? upgrades->Find(upgradeId) : nullptr;
  if (!upgrade) {
    if (button) button->interactable = false;
    return;
  }
  const auto locales = LocalizationManager::Instance();
  const std::int64_t level = upgrades->GetLevel(upgradeId);
  const std::int64_t price = upgrades->NextPrice(upgradeId);
  if (nameText) nameText->SetText(locales ? locales->Localize(upgrade->nameKey) : upgrade->id);
  if (levelText && upgrade->HasTopLevel())
    levelText->SetText(locales ? locales->LocalizeFormat("UPGRADE_LEVEL_FORMAT", level, upgrade->MaxLevel())
                               : std::to_string(level) + "/" + std::to_string(upgrade->MaxLevel()));
  else if (levelText)
    levelText->SetText(locales ? locales->LocalizeFormat("UPGRADE_LEVEL_OPEN_FORMAT", level) : std::to_string(level));
  if (priceText)
    priceText->SetText(price < 0 ? (locales ? locales->Localize("UPGRADE_MAX") : "MAX") : std::to_string(price));
  if (button) button->interactable = upgrades->CanBuy(upgradeId);
}

namespace {
const engine::Reflect<UIUpgradeButton, engine::Component> reflectUIUpgradeButton{
    "UIUpgradeButton", [](auto& r) {
      r.field("upgradeId", &UIUpgradeButton::upgradeId)
          .field("nameText", &UIUpgradeButton::nameText)
          .field("levelText", &UIUpgradeButton::levelText)
          .field("priceText", &UIUpgradeButton::priceText)
          .field("button", &UIUpgradeButton::button)
          .operation("Buy", &UIUpgradeButton::Buy);
    }};
}  // namespace
