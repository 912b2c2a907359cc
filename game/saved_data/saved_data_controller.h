#pragma once
// The game's saved-data controller: the saved file holds one SavedData; the initial data is a
// new SavedData (empty inventory, both switches on).

#include "game/saved_data/saved_data.h"
#include "toolkit/persistence/saved_data_controller.h"

class SavedDataController : public VORN::OndraToolkit::SavedDataController<SavedData> {
 public:
  SavedDataController() { dataPath = "save.json"; }

 protected:
  void FillInitialData(::SavedData&) override {}
};
