#pragma once
// The game's inventory of counted progress and its transaction units.

#include <cstdint>
#include <string>
#include <utility>

#include "game/saved_data/saved_data_tu_type.h"
#include "toolkit/inventory/inventory.h"
#include "toolkit/inventory/transaction_unit.h"

class SavedDataInventory : public VORN::OndraToolkit::Inventory::Inventory<SavedDataTUType> {
 public:
  // The key under which the level of the upgrade `id` is saved; a file without it reads 0.
  static SavedDataTUType UpgradeKey(const std::string& id) { return {SavedDataTUCategory::UPGRADE, id}; }
  // The key of the most stars won at a level index; a file without it reads 0.
  static SavedDataTUType StarsKey(std::int64_t levelIdx) {
    return {SavedDataTUCategory::LEVEL_STARS, std::to_string(levelIdx)};
  }
  // The key that marks the first-meeting hint `id` as shown; a file without it reads 0.
  static SavedDataTUType HintKey(const std::string& id) { return {SavedDataTUCategory::HINT_SEEN, id}; }
};

class SavedDataTU : public VORN::OndraToolkit::Inventory::TransactionUnit<SavedDataTUType> {
 public:
  SavedDataTU() = default;
  SavedDataTU(SavedDataTUCategory cat, std::string id, std::int32_t count)
      : TransactionUnit(SavedDataTUType(cat, std::move(id)), count) {}
  SavedDataTU(SavedDataTUType type, std::int32_t count) : TransactionUnit(std::move(type), count) {}
};

class SavedDataTUList : public VORN::OndraToolkit::Inventory::TransactionUnitList<SavedDataTU> {};
