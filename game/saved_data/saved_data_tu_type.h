#pragma once
// The game's item types: a category plus a text id, with the fixed keys of the saved
// progress.

#include <cstdint>
#include <string>
#include <utility>

#include "toolkit/inventory/tu_type_str_id.h"

// Written to the saved file as its number.
enum class SavedDataTUCategory : std::int32_t {
  CURRENCY = 0,
  SKIN = 1,
  BEST_SCORE_DEFAULT = 10,
  PLAYER_LEVEL = 11,
  UPGRADE = 20,      // the level of the meta game's upgrade named by the id
  LEVEL_STARS = 21,  // the most stars won at the level index given by the id
  HINT_SEEN = 30,    // 1 once the first-meeting hint named by the id has been shown
};

class SavedDataTUType : public VORN::OndraToolkit::Inventory::TUTypeStrId<SavedDataTUCategory> {
 public:
  SavedDataTUType() = default;
  SavedDataTUType(SavedDataTUCategory category, std::string id) : TUTypeStrId(category, std::move(id)) {}

  // Set up before main; not for use by other static initialisers.
  static const SavedDataTUType CURRENCY;
  static const SavedDataTUType BEST_SCORE_DEFAULT;
  static const SavedDataTUType LEVEL_IDX;
};
