/*
 * Sells upgrades for saved coins and turns the owned levels into weapon and special-attack values.
 * A level is stored as a count in the saved inventory under the upgrade's key, so prices and
 * effects are worked out from that count on demand and no copy is kept here. Buy() pays, raises
 * the count, saves, raises the events and then calls ApplyToPlayer(), which also runs at each
 * warm-up because a new player starts without these values.
 */
#include "game/meta/upgrades_controller.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "game/combat/player.h"
#include "game/combat/special_attack_charge.h"
#include "game/combat/weapon.h"
#include "game/core/app_controller.h"
#include "game/core/core_controller.h"
#include "game/core/core_def.h"
#include "game/saved_data/saved_data_controller.h"

namespace {

SavedDataController* saved(const AppController* app) { return app ? app->savedDataController.get() : nullptr; }

const MetaDef* metaDef(const AppController* app) { return app ? app->metaDef.get() : nullptr; }

}  // namespace

void UpgradesController::awake() {
  AppController* app = appController.get();
  CoreController* core = app ? app->coreGame.get() : nullptr;
  if (core) subscriptions_.Add(*core, core->onWarmup, [this] { ApplyToPlayer(); });
}

void UpgradesController::onDestroy() { subscriptions_.Clear(); }

// The pointer leads into the MetaDef's own list: the caller does not own it, and it holds only
// while that list is unchanged.
const UpgradeDef* UpgradesController::Find(const std::string& id) const {
  const MetaDef* meta = metaDef(appController.get());
  if (!meta) return nullptr;
  for (const UpgradeDef& upgrade : meta->upgrades)
    if (upgrade.id == id) return &upgrade;
  return nullptr;
}

std::int64_t UpgradesController::GetLevel(const std::string& id) const {
  SavedDataController* data = saved(appController.get());
  return data ? data->SavedData().inventory.GetCount(SavedDataInventory::UpgradeKey(id)) : 0;
}

std::int64_t UpgradesController::NextPrice(const std::string& id) const {
  const UpgradeDef* upgrade = Find(id);
  return upgrade ? upgrade->PriceAfter(GetLevel(id)) : -1;
}

bool UpgradesController::CanBuy(const std::string& id) const {
  SavedDataController* data = saved(appController.get());
  const std::int64_t price = NextPrice(id);
  // The sign test comes first because -1 means there is nothing to buy and must not reach the
  // inventory as a cost.
  return data && price >= 0 && data->SavedData().inventory.HasCost({SavedDataTUType::CURRENCY, price});
}

bool UpgradesController::Buy(const std::string& id) {
  AppController* app = appController.get();
  SavedDataController* data = saved(app);
  const std::int64_t price = NextPrice(id);
  if (!data || price < 0) {
    engine::logWarning("Upgrade " + id + " cannot be bought");
    return false;
  }
  SavedDataInventory& inventory = data->SavedData().inventory;
  // The last step that can refuse; nothing has been changed before it.
  if (!inventory.PayCost({SavedDataTUType::CURRENCY, price})) {
    engine::logInfo("Not enough coins for upgrade " + id);
    return false;
  }
  const SavedDataTUType key = SavedDataInventory::UpgradeKey(id);
  inventory.SetCount(key, inventory.GetCount(key) + 1);
  // Saved after both the payment and the new count, so the file cannot hold one without the other.
  data->SaveData();
  // app is not null here, since data was reached through it. Listeners of both events already read
  // the new level, but the current player's weapons change only after them.
  app->onCurrenciesChanged.invoke();
  onUpgradesChanged.invoke();
  ApplyToPlayer();
  return true;
}

// Rebuilds the totals from neutral values and assigns them, so calling it repeatedly does not
// compound the upgrades.
void UpgradesController::ApplyToPlayer() const {
  const AppController* app = appController.get();
  const MetaDef* meta = metaDef(app);
  const CoreController* core = app ? app->coreGame.get() : nullptr;
  const Player* player = core ? core->CurrentPlayer() : nullptr;
  if (!meta || !player) return;
  float cooldownScale = 1;
  int damages = 1;
  float chargeScale = 1;
  for (const UpgradeDef& upgrade : meta->upgrades) {
    const std::int64_t level = GetLevel(upgrade.id);
    cooldownScale *= upgrade.CooldownScale(level);
    // Damages() includes the base 1, which is taken off so that it counts once: upgrades answering
    // 3 and 2 give 1 + 2 + 1 = 4.
    damages += upgrade.Damages(level) - 1;
    chargeScale *= upgrade.ChargeScale(level);
  }
  if (auto* charge = player->getComponent<SpecialAttackCharge>()) charge->chargeSpeedScale = chargeScale;
  for (const auto& weapon : player->weapons) {
    if (!weapon) continue;
    weapon->cooldownScale = cooldownScale;
    weapon->damages = damages;
  }
}

namespace {
const engine::Reflect<UpgradesController, engine::Component> reflectUpgradesController{
    "UpgradesController", [](auto& r) {
      r.field("appController", &UpgradesController::appController)
          .field("onUpgradesChanged", &UpgradesController::onUpgradesChanged);
    }};
}  // namespace
