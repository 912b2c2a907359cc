/*
 * Registers the inventory, its transaction unit and the unit list during static initialisation;
 * the inventory supplies its fields through ReflectFields, while the other two name theirs here.
 */
#include "game/saved_data/saved_data_inventory.h"

#include "engine/core/reflection.h"

namespace {

const engine::Reflect<SavedDataInventory> reflectSavedDataInventory{
    "SavedDataInventory", [](auto& r) { SavedDataInventory::ReflectFields(r); }};

const engine::Reflect<SavedDataTU> reflectSavedDataTU{
    "SavedDataTU", [](auto& r) { r.field("type", &SavedDataTU::type).field("count", &SavedDataTU::count); }};

const engine::Reflect<SavedDataTUList> reflectSavedDataTUList{
    "SavedDataTUList", [](auto& r) { r.field("content", &SavedDataTUList::content); }};

}  // namespace
