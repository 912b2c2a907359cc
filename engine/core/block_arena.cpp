/*
 * Hands out equal blocks, from the free list first, then from the newest chunk's unused tail, and
 * takes a new chunk only when both are used up; a mutex guards this shared state. AddressSanitizer
 * builds go to the heap for each block instead.
 */
#include "engine/core/block_arena.h"

#include <new>

namespace engine {

// Rounds the size up to a multiple of the alignment, so that consecutive blocks stay aligned: 20
// bytes at alignment 8 become 24.
BlockArena::BlockArena(std::size_t blockSize, std::size_t alignment)
    : blockSize_((blockSize + alignment - 1) / alignment * alignment), alignment_(alignment) {}

BlockArena::~BlockArena() {
  for (void* chunk : chunks_) ::operator delete(chunk, std::align_val_t(alignment_));
}

#if defined(__SANITIZE_ADDRESS__)
void* BlockArena::allocate() { return ::operator new(blockSize_, std::align_val_t(alignment_)); }
void BlockArena::release(void* block) { ::operator delete(block, std::align_val_t(alignment_)); }
#else
void* BlockArena::allocate() {
  const std::lock_guard lock(mutex_);
  if (!free_.empty()) {
    void* block = free_.back();
    free_.pop_back();
    return block;
  }
  if (next_ == end_) {
    const std::size_t bytes = blockSize_ * kBlocksPerChunk;
    next_ = static_cast<std::byte*>(::operator new(bytes, std::align_val_t(alignment_)));
    end_ = next_ + bytes;
    chunks_.push_back(next_);
    // Room for every block to come back, so that release never allocates.
    free_.reserve(free_.capacity() + kBlocksPerChunk);
  }
  void* block = next_;
  next_ += blockSize_;
  return block;
}

void BlockArena::release(void* block) {
  if (!block) return;
  const std::lock_guard lock(mutex_);
  free_.push_back(block);
}
#endif

}  // namespace engine
