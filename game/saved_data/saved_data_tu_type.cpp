#include "game/saved_data/saved_data_tu_type.h"

#include "engine/core/reflection.h"

const SavedDataTUType SavedDataTUType::CURRENCY{SavedDataTUCategory::CURRENCY, ""};
const SavedDataTUType SavedDataTUType::BEST_SCORE_DEFAULT{SavedDataTUCategory::BEST_SCORE_DEFAULT, ""};
const SavedDataTUType SavedDataTUType::LEVEL_IDX{SavedDataTUCategory::PLAYER_LEVEL, ""};

namespace {

// The category enumeration stays unregistered on purpose: unregistered enumerations are
// written as numbers, which is the saved file's format.
const engine::Reflect<SavedDataTUType> reflectSavedDataTUType{
    "SavedDataTUType", [](auto& r) { r.field("type", &SavedDataTUType::type).field("id", &SavedDataTUType::id); }};

}  // namespace
