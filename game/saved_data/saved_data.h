#pragma once
// Everything the game keeps between runs, written as one line of compact JSON:
//   {"inventory":{"keys":[],"values":[]},"vibrationEnabled":true,"audioEnabled":true}

#include "game/saved_data/saved_data_inventory.h"

class SavedData {
 public:
  SavedDataInventory inventory;  // level index, best score, coins
  bool vibrationEnabled = true;
  bool audioEnabled = true;
};
