#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build (with the
# windowed end-to-end tests under Xvfb), the AddressSanitizer + UBSan build, the threaded
# tests under ThreadSanitizer, and the browser build played end to end in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/bootstrap.sh
# Four builds take about 10 GB: say so at once rather than fail with a full disk midway.
free_gb=$(df -Pk . | awk 'NR == 2 { print int($4 / 1048576) }')
if [ "$free_gb" -lt 10 ]; then
  echo "test.sh: $free_gb GB free here; the four builds need about 10 GB" >&2
  exit 1
fi
jobs=$(nproc 2>/dev/null || echo 2)

./scripts/build.sh build
(cd build && ctest --output-on-failure -j"$jobs")

./scripts/build.sh build-asan -DSA_SANITIZE=ON -DSA_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j"$jobs")

# ThreadSanitizer: only the tests that run sessions on threads (side by side, the balance
# tool) and the record/replay walk, in a build of the targets they need.
if [ ! -f build-tsan/build.ninja ]; then
  cmake -S . -B build-tsan -G Ninja -DSA_TSAN=ON -DSA_BUILD_BENCH=OFF >/dev/null
fi
cmake --build build-tsan -j"$jobs" --target app_tests
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/../tests/tsan_suppressions.txt" \
  ctest --output-on-failure -j"$jobs" \
  -R '^(SessionTest|BalanceTest)\.|^EndToEndTest\.ARecordedRun')

./scripts/build_web.sh build-web
node tests/web/browser_test.mjs build-web/site
node tests/web/storage_test.mjs build-web/site && node tests/web/phone_test.mjs build-web/site
echo "All tests passed."
