#include "engine/core/object.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace engine {
namespace {

// Slot table: generation 0 is never used, so a default handle is always absent. Slots sit
// in fixed chunks that never move, so a handle resolves without a lock while other threads
// (other scenes) make and free objects; making and freeing take the lock. Slot fields are
// atomics read and written relaxed: a slot freed on one thread may be reused on another
// while a stale handle still reads it.
struct Slot {
  std::atomic<Object*> object{nullptr};
  std::atomic<std::uint32_t> generation{1};
};

constexpr std::uint32_t kChunkBits = 12;
constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
constexpr std::uint32_t kMaxChunks = 1u << 12;  // 16.7 million live objects

struct SlotTable {
  std::atomic<Slot*> chunks[kMaxChunks] = {};
  std::mutex mutex;
  std::uint32_t used = 1;  // slot 0 stays empty
  std::vector<std::uint32_t> freeList;
  std::atomic<int> nextId{1};

  Slot& at(std::uint32_t slot) {
    return chunks[slot >> kChunkBits].load(std::memory_order_acquire)[slot & (kChunkSize - 1)];
  }
  std::uint32_t take() {
    std::lock_guard lock(mutex);
    if (!freeList.empty()) {
      const std::uint32_t slot = freeList.back();
      freeList.pop_back();
      return slot;
    }
    const std::uint32_t slot = used++;
    const std::uint32_t chunk = slot >> kChunkBits;
    if (chunk >= kMaxChunks) throw std::length_error("too many live objects");
    if (!chunks[chunk].load(std::memory_order_relaxed))
      chunks[chunk].store(new Slot[kChunkSize], std::memory_order_release);
    return slot;
  }
  void give(std::uint32_t slot) {
    std::lock_guard lock(mutex);
    freeList.push_back(slot);
  }
};

// Never freed: objects may be destroyed during static destruction.
SlotTable& table() {
  static SlotTable* const t = new SlotTable();
  return *t;
}

// Moves the slot's generation on, if it is still the object's: its handles turn absent.
void retire(Slot& s, std::uint32_t generation) {
  if (s.generation.load(std::memory_order_relaxed) != generation) return;
  s.object.store(nullptr, std::memory_order_relaxed);
  s.generation.store(generation + 1, std::memory_order_relaxed);
}

}  // namespace

Object::Object() {
  auto& t = table();
  id_ = t.nextId.fetch_add(1, std::memory_order_relaxed);
  slot_ = t.take();
  Slot& s = t.at(slot_);
  s.object.store(this, std::memory_order_relaxed);
  generation_ = s.generation.load(std::memory_order_relaxed);
}

Object::~Object() {
  auto& t = table();
  retire(t.at(slot_), generation_);
  t.give(slot_);
}

void markDestroyed(Object* object) {
  if (!object || object->destroyed_) return;
  object->destroyed_ = true;
  retire(table().at(object->slot()), object->generation());
}

void renewIdentity(Object* object) {
  if (!object || object->destroyed_) return;
  auto& t = table();
  Slot& s = t.at(object->slot_);
  retire(s, object->generation_);
  object->generation_ = s.generation.load(std::memory_order_relaxed);
  s.object.store(object, std::memory_order_relaxed);
  object->id_ = t.nextId.fetch_add(1, std::memory_order_relaxed);
}

Object* resolveSlot(std::uint32_t slot, std::uint32_t generation) {
  const Slot* chunk = table().chunks[slot >> kChunkBits].load(std::memory_order_acquire);
  if (!chunk) return nullptr;
  const Slot& s = chunk[slot & (kChunkSize - 1)];
  return s.generation.load(std::memory_order_relaxed) == generation ? s.object.load(std::memory_order_relaxed)
                                                                    : nullptr;
}

}  // namespace engine
