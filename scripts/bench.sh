#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them pinned to one core, medians of 5.
#   scripts/bench.sh [build-folder] [benchmark filter]
# The build uses at most three jobs; the run uses one core (the last one this process may
# use, unless SA_BENCH_CPU names another).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
filter=${2:-.}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j3 --target swarm-bench
cpu=${SA_BENCH_CPU:-$(taskset -pc $$ | sed 's/.*: //; s/.*[,-]//')}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg), pinned to cpu $cpu"
taskset -c "$cpu" "$build/bench/swarm-bench" --benchmark_filter="$filter" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_display_aggregates_only=true 2>&1 | grep -v '_mean\|_stddev\|_cv'
