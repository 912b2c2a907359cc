#pragma once
// Heap allocation counting for benchmarks: every operator new in swarm-bench goes through
// the counter, so a benchmark can report allocations per iteration in steady state.

namespace bench {
long allocationCount();
}
