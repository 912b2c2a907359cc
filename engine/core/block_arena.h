#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace engine {

// Fixed-size blocks carved from large chunks: blocks are handed out in address order and
// a freed block is reused first, so objects created one after another sit side by side and
// loops over them walk memory almost in sequence. Addresses stay stable; chunks are freed
// with the arena (the arenas of engine types live as long as the process). Under
// AddressSanitizer every block is a heap allocation of its own, so the sanitizer still
// sees each object's bounds and lifetime.
class BlockArena {
 public:
  BlockArena(std::size_t blockSize, std::size_t alignment);
  ~BlockArena();
  BlockArena(const BlockArena&) = delete;
  BlockArena& operator=(const BlockArena&) = delete;

  void* allocate();
  void release(void* block);

 private:
  static constexpr std::size_t kBlocksPerChunk = 256;
  std::size_t blockSize_;
  std::size_t alignment_;
  std::mutex mutex_;
  std::vector<void*> chunks_;
  std::vector<void*> free_;    // most recently freed last
  std::byte* next_ = nullptr;  // unused tail of the newest chunk
  std::byte* end_ = nullptr;
};

// Class-wide allocation of T from one arena of its own, so that objects of T created one
// after another sit side by side. Derive T from it; a type derived from T is bigger than a
// block and gets a heap block instead.
template <class T>
class ArenaAllocated {
 public:
  static void* operator new(std::size_t size) {
    if (size != sizeof(T)) return ::operator new(size, std::align_val_t(alignof(T)));
    return arena().allocate();
  }
  static void* operator new(std::size_t size, std::align_val_t) { return operator new(size); }
  static void operator delete(void* block, std::size_t size) {
    if (size != sizeof(T)) return ::operator delete(block, std::align_val_t(alignof(T)));
    arena().release(block);
  }
  static void operator delete(void* block, std::size_t size, std::align_val_t) { operator delete(block, size); }

 private:
  static BlockArena& arena() {
    // Never freed: it outlives every static that may still destroy a T at exit.
    static BlockArena* const blocks = new BlockArena(sizeof(T), alignof(T));
    return *blocks;
  }
};

}  // namespace engine
