#pragma once
// The meta game: the upgrades of the MetaDef, bought with the saved coins and kept as
// further keys of the saved inventory (an older file without them reads level 0). A
// purchase the coins cannot pay, or one past the top level, is refused and changes
// nothing; an accepted one pays and raises the level in memory and saves both in one
// write. At every warm-up the levels go onto the new player's weapons.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/event_subscriptions.h"
#include "engine/core/object.h"

class AppController;
struct UpgradeDef;

class UpgradesController : public engine::Component {
 public:
  // Authored with the scene.
  engine::Ref<AppController> appController;

  // Raised after each purchase.
  engine::Event<> onUpgradesChanged;

  // The authored upgrade with this id, or nullptr.
  const UpgradeDef* Find(const std::string& id) const;
  std::int64_t GetLevel(const std::string& id) const;
  // The price of the next level, or -1 at the top level or for an unknown id.
  std::int64_t NextPrice(const std::string& id) const;
  bool CanBuy(const std::string& id) const;
  // Buys the next level; false, with nothing changed, when it cannot.
  bool Buy(const std::string& id);
  // Puts the saved levels onto the current player's weapons.
  void ApplyToPlayer() const;

  void awake() override;
  void onDestroy() override;

 private:
  engine::EventSubscriptions subscriptions_;
};
