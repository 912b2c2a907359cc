#!/usr/bin/env bash
# Runs every windowed test and every browser test RUNS times in a row (default 20) on two
# cores while two busy loops of its own compete for them, and reports the failures; a
# failing run's log is kept in BUILD/stress-logs. Needs a built BUILD (default build) and,
# for the browser tests, a built site (default build-web/site; skipped when missing).
# SA_STRESS_CORES picks the two cores (default 0,1), so that several instances can run side
# by side on a larger machine, each on its own pair; SA_STRESS_ONLY=windowed or browser runs
# one kind alone. Chromium's software renderer pins its worker threads to the first cores
# whatever the pair, so instances of the browser tests side by side share cores 0 and 1.
#   scripts/stress_tests.sh [RUNS] [BUILD] [SITE]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
build=${2:-build}
site=${3:-build-web/site}
cores=${SA_STRESS_CORES:-0,1}
windowed='EndToEndTest.*:WindowTest.*:PauseWindowTest.*'

logs="$build/stress-logs"
mkdir -p "$logs"
scratch=$(mktemp -d /tmp/swarm-stress-XXXXXX)
busy=()
stop() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap stop EXIT
for _ in 1 2; do
  taskset -c "$cores" bash -c 'while :; do :; done' &
  busy+=($!)
done

only=${SA_STRESS_ONLY:-}
browser=()
if [ "$only" = windowed ]; then
  :
elif [ -f "$site/index.html" ]; then
  browser=(tests/web/*_test.mjs)
else
  echo "stress: no site in $site, the browser tests are skipped"
fi

failures=0
started=$SECONDS
for ((run = 1; run <= runs; run++)); do
  log="$scratch/windowed.log"
  if [ "$only" = browser ]; then
    :
  elif taskset -c "$cores" "$build/tests/app_tests" --gtest_filter="$windowed" >"$log" 2>&1; then
    echo "run $run: windowed tests passed ($(grep -c '^\[       OK \]' "$log") tests)"
  else
    failures=$((failures + 1))
    cp "$log" "$logs/windowed-$cores-$run.log"
    echo "run $run: windowed tests FAILED: $(grep '^\[  FAILED  \] [A-Za-z]' "$log" | sort -u | tr '\n' ' ')"
  fi
  for test in "${browser[@]}"; do
    name=$(basename "$test" .mjs)
    if taskset -c "$cores" node "$test" "$site" >"$scratch/$name.log" 2>&1; then
      echo "run $run: $name passed"
    else
      failures=$((failures + 1))
      cp "$scratch/$name.log" "$logs/$name-$cores-$run.log"
      echo "run $run: $name FAILED: $(grep '^FAIL' "$scratch/$name.log" | tr '\n' ' ')"
    fi
  done
done
echo "stress: $runs runs on cores $cores beside two busy loops, $failures failed, $((SECONDS - started)) s"
[ "$failures" -eq 0 ]
