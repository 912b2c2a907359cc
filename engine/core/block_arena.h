#pragma once

#include <cstddef>
#include <mutex>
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

}  // namespace engine
