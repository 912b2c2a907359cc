/*
 * Registers the fields of SavedData by name with the engine's reflection, which does not know a
 * newly added field until it is listed here too.
 */
#include "game/saved_data/saved_data.h"

#include "engine/core/reflection.h"

namespace {

const engine::Reflect<SavedData> reflectSavedData{"SavedData", [](auto& r) {
                                                    r.field("inventory", &SavedData::inventory)
                                                        .field("vibrationEnabled", &SavedData::vibrationEnabled)
                                                        .field("audioEnabled", &SavedData::audioEnabled);
                                                  }};

}  // namespace
