/*
 * Shows one upgrade, sells it and refuses taps that cannot buy. Refresh rebuilds the whole card
 * from the UpgradesController, and the subscriptions made in onEnable call it again after any
 * change it depends on, so Buy does not touch the card itself. Refusals run apart from that: a
 * click on a button that is not interactable starts a shake, which update plays and StopShake
 * ends.
 */
#include "game/ui/ui_upgrade_button.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/core/app_controller.h"
#include "game/meta/upgrade_def.h"
#include "game/meta/upgrades_controller.h"
#include "toolkit/localization/localization_manager.h"

using VORN::OndraToolkit::Localization::LocalizationManager;

// Searches the scene until a controller is found, then keeps the reference; it is null while there
// is none, so callers check it.
UpgradesController* UIUpgradeButton::Upgrades() {
  if (!upgrades_ && scene()) upgrades_ = scene()->findObjectOfType<UpgradesController>(true);
  return upgrades_.get();
}

void UIUpgradeButton::onEnable() {
  // Cleared first so that enabling the card again cannot leave it subscribed twice.
  subscriptions_.Clear();
  if (auto locales = LocalizationManager::Instance())
    subscriptions_.Add(*locales, locales->OnLangChanged, [this] { Refresh(); });
  if (UpgradesController* upgrades = Upgrades()) {
    subscriptions_.Add(*upgrades, upgrades->onUpgradesChanged, [this] { Refresh(); });
    if (AppController* app = upgrades->appController.get())
      subscriptions_.Add(*app, app->onCurrenciesChanged, [this] { Refresh(); });
  }
  Refresh();
}

void UIUpgradeButton::onDisable() {
  subscriptions_.Clear();
  // update does not finish a shake on a disabled card, so the card is put back at its rest
  // position here.
  StopShake();
}

void UIUpgradeButton::onPointerClick(const engine::PointerEventData&) {
  if (button && !button->isInteractable()) Refuse();
}

void UIUpgradeButton::Refuse() {
  refuseSFX.Play(&transform());
  auto* rect = getComponent<engine::RectTransform>();
  if (!rect) return;
  // A second refusal during a shake restarts the clock but keeps the old rest position; reading it
  // again would take a displaced x for the resting one, and the card would drift.
  if (!Shaking()) restX_ = rect->anchoredPosition.x;
  shakeStart_ = engine::Time::unscaledTime();
}

void UIUpgradeButton::update() {
  if (!Shaking()) return;
  const float t = (engine::Time::unscaledTime() - shakeStart_) / shakeDuration;
  // With a shakeDuration of 0, t can be NaN (0 / 0), for which t >= 1 is false; the second test
  // ends the shake then.
  if (t >= 1 || shakeDuration <= 0) return StopShake();
  constexpr float kCycles = 4;
  constexpr float kTwoPi = 6.2831853f;
  // Four swings that fade out linearly. With the default distance of 16, at t = 1/16 the sine is 1
  // and the offset is 16 * 15/16 = 15 canvas units; at t = 1 it would be 0.
  if (auto* rect = getComponent<engine::RectTransform>())
    rect->anchoredPosition.x = restX_ + shakeDistance * (1 - t) * std::sin(kTwoPi * kCycles * t);
}

void UIUpgradeButton::StopShake() {
  if (!Shaking()) return;
  shakeStart_ = -1;
  if (auto* rect = getComponent<engine::RectTransform>()) rect->anchoredPosition.x = restX_;
}

void UIUpgradeButton::Buy() {
  if (UpgradesController* upgrades = Upgrades()) upgrades->Buy(upgradeId);
}

void UIUpgradeButton::Refresh() {
  UpgradesController* upgrades = Upgrades();
  const UpgradeDef* upgrade = upgrades ? upgrades->Find(upgradeId) : nullptr;
  // An unknown id or a missing controller blocks buying and leaves the texts as they were.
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
  // A negative price means there is no next level to buy.
  if (priceText)
    priceText->SetText(price < 0 ? (locales ? locales->Localize("UPGRADE_MAX") : "MAX") : std::to_string(price));
  const bool canBuy = upgrades->CanBuy(upgradeId);
  if (button) button->interactable = canBuy;
  // A card at its top level keeps full opacity although its button is off; the dimmed look is kept
  // for a price the coins cannot meet.
  if (auto* group = getComponent<engine::CanvasGroup>()) group->alpha = canBuy || price < 0 ? 1.0f : disabledAlpha;
}

namespace {
const engine::Reflect<UIUpgradeButton, engine::Component> reflectUIUpgradeButton{
    "UIUpgradeButton", [](auto& r) {
      r.field("upgradeId", &UIUpgradeButton::upgradeId)
          .field("nameText", &UIUpgradeButton::nameText)
          .field("levelText", &UIUpgradeButton::levelText)
          .field("priceText", &UIUpgradeButton::priceText)
          .field("button", &UIUpgradeButton::button)
          .field("refuseSFX", &UIUpgradeButton::refuseSFX)
          .field("disabledAlpha", &UIUpgradeButton::disabledAlpha)
          .field("shakeDistance", &UIUpgradeButton::shakeDistance)
          .field("shakeDuration", &UIUpgradeButton::shakeDuration)
          .operation("Buy", &UIUpgradeButton::Buy);
    }};
}  // namespace
