/*
 * Registers SavedDataController for reflection as a component during static initialisation,
 * exposing two fields, one of them the save path, and two operations by name.
 */
#include "game/saved_data/saved_data_controller.h"

#include "engine/core/reflection.h"

namespace {

const engine::Reflect<SavedDataController, engine::Component> reflectSavedDataController{
    "SavedDataController", [](auto& r) {
      r.field("onStoredPlayerDataUpdated", &SavedDataController::onStoredPlayerDataUpdated)
          .field("dataPath", &SavedDataController::dataPath)
          .operation("SaveData", &SavedDataController::SaveData)
          .operation("ResetData", &SavedDataController::ResetData);
    }};

}  // namespace
