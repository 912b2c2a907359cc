#pragma once
// Heap allocation counting for benchmarks: every operator new in swarm-bench goes through
// the counter, so a benchmark can report allocations per iteration in steady state.
// With SA_ALLOC_TRACE set in the environment, the allocations counted between
// traceAllocations(true) and traceAllocations(false) also keep their call stacks, and
// printAllocationTrace() writes them to stderr, most frequent first (addresses for
// addr2line).

namespace bench {
long allocationCount();
void traceAllocations(bool on);
void printAllocationTrace();
}  // namespace bench
