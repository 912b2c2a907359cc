#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {

// Slot table: generation 0 is never used, so a default handle is always absent.
struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

struct SlotTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
  std::vector<std::uint32_t> freeList;
  int nextId = 1;
};

SlotTable& table() {
  static SlotTable t;
  return t;
}

}  // namespace

Object::Object() {
  auto& t = table();
  id_ = t.nextId++;
  if (!t.freeList.empty()) {
    slot_ = t.freeList.back();
    t.freeList.pop_back();
  } else {
    slot_ = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[slot_].object = this;
  generation_ = t.slots[slot_].generation;
}

Object::~Object() {
  auto& t = table();
  Slot& s = t.slots[slot_];
  if (s.generation == generation_) {
    s.object = nullptr;
    ++s.generation;
  }
  t.freeList.push_back(slot_);
}

void markDestroyed(Object* object) {
  if (!object || object->destroyed_) return;
  object->destroyed_ = true;
  Slot& s = table().slots[object->slot()];
  if (s.generation == object->generation()) {
    s.object = nullptr;
    ++s.generation;
  }
}

Object* resolveSlot(std::uint32_t slot, std::uint32_t generation) {
  auto& t = table();
  if (slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[slot];
  return s.generation == generation ? s.object : nullptr;
}

}  // namespace engine
