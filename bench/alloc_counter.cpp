/*
 * Replaces the global operator new and delete so that each allocation adds one to an atomic
 * counter, which callers read before and after a stretch of work and subtract. While tracing is
 * on, operator new first passes through record(), which files the call stack in a fixed table for
 * printAllocationTrace() to sort. Neither the counter nor the table is reset, so a later trace
 * adds to an earlier one.
 */
#include "bench/alloc_counter.h"

#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
std::atomic<long> gAllocations{0};

// Call stacks of counted allocations while a trace is on, in a fixed table: recording must
// not allocate itself.
constexpr int kDepth = 20;
constexpr int kStacks = 4096;
struct Stack {
  unsigned long hash = 0;
  long count = 0;
  int depth = 0;
  void* frames[kDepth];
};
Stack gStacks[kStacks];
std::atomic<bool> gTracing{false};
// Set while this thread is inside record(): an operator new reached from there is still counted
// but does not enter record() again, which would recurse.
thread_local bool tRecording = false;

void record() {
  tRecording = true;
  void* frames[kDepth];
  const int depth = backtrace(frames, kDepth);
  unsigned long hash = 1469598103934665603ul;
  for (int i = 0; i < depth; ++i) hash = (hash ^ reinterpret_cast<unsigned long>(frames[i])) * 1099511628211ul;
  // Linear probing: a count of 0 marks a free slot and an equal hash is taken as the same stack.
  // With all 4096 slots held by other hashes, the stack is dropped.
  for (unsigned long probe = 0; probe < kStacks; ++probe) {
    Stack& s = gStacks[(hash + probe) % kStacks];
    if (s.count == 0) {
      s.hash = hash, s.depth = depth;
      std::memcpy(s.frames, frames, sizeof(void*) * static_cast<unsigned>(depth));
    } else if (s.hash != hash) {
      continue;
    }
    ++s.count;
    break;
  }
  tRecording = false;
}
}  // namespace

namespace bench {
long allocationCount() { return gAllocations.load(std::memory_order_relaxed); }

void traceAllocations(bool on) {
  if (on && !std::getenv("SA_ALLOC_TRACE")) return;
  if (on) {
    void* warm[1];
    backtrace(warm, 1);  // loads the unwinder before the first counted allocation
  }
  gTracing.store(on, std::memory_order_relaxed);
}

void printAllocationTrace() {
  if (!std::getenv("SA_ALLOC_TRACE")) return;
  static int order[kStacks];
  int used = 0;
  for (int i = 0; i < kStacks; ++i)
    if (gStacks[i].count > 0) order[used++] = i;
  std::sort(order, order + used, [](int a, int b) { return gStacks[a].count > gStacks[b].count; });
  for (int i = 0; i < used; ++i) {
    const Stack& s = gStacks[order[i]];
    std::fprintf(stderr, "== %ld allocations\n", s.count);
    // backtrace_symbols_fd writes straight to descriptor 2, past stdio's buffer, so the heading
    // must be flushed first to stay above its stack.
    std::fflush(stderr);
    backtrace_symbols_fd(s.frames, s.depth, 2);
  }
}
}  // namespace bench

// Replacing the global allocation functions pairs malloc with free by design.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (gTracing.load(std::memory_order_relaxed) && !tRecording) record();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
