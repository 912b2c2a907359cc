#include "game/saved_data/saved_data.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace {

// Every saved count (level index, best score, coins, upgrade levels) is zero or more: a
// negative one, written by hand or by a broken build, reads as 0 and the rest of the file
// stands.
void clampNegativeCounts(SavedData& data, engine::LoadContext& ctx) {
  SavedDataInventory& inventory = data.inventory;
  for (std::size_t i = 0; i < inventory.Count(); ++i) {
    const std::int64_t count = inventory.Values()[i];
    if (count >= 0) continue;
    const SavedDataTUType key = inventory.Keys()[i];
    const engine::Json shown = {{"type", static_cast<std::int32_t>(key.type)}, {"id", key.id}};
    engine::logWarning(ctx.file + ": inventory key " + shown.dump() + " has the negative count " +
                       std::to_string(count) + ", read as 0");
    inventory.SetCount(key, 0);
  }
}

const engine::Reflect<SavedData> reflectSavedData{"SavedData", [](auto& r) {
                                                    r.field("inventory", &SavedData::inventory)
                                                        .field("vibrationEnabled", &SavedData::vibrationEnabled)
                                                        .field("audioEnabled", &SavedData::audioEnabled)
                                                        .afterRead(&clampNegativeCounts);
                                                  }};

}  // namespace
