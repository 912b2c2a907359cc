#!/usr/bin/env bash
# Frame times of a windowed bot run under a private X server: the game plays for SECONDS of
# game time (default 60) on a fresh save, every buffer swap is timed from outside the game
# (a small preloaded library wraps SDL's swap call, so any build of the game can be measured
# alike), and the percentiles of the intervals between swaps are printed in milliseconds.
# The first two seconds (start-up, first uploads) are left out.
#
#   scripts/frame_times.sh [BUILD_DIR] [SECONDS]
#
# Needs xvfb-run and a C compiler; prints "frames N: p50 X ms, p90 X ms, p99 X ms, max X ms".
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-60}
. scripts/windowed_setup.sh frame_times.sh "$build"

cat >"$work/swap_clock.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
/* Writes the monotonic time of every SDL_GL_SwapWindow call, one per line, in seconds. */
static FILE* out;
void SDL_GL_SwapWindow(void* window) {
  static void (*real)(void*);
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  if (!out) out = fopen(getenv("SWAP_CLOCK_FILE"), "w");
  real(window);
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  if (out) fprintf(out, "%.6f\n", t.tv_sec + t.tv_nsec * 1e-9);
}
C
cc -shared -fPIC -O2 -o "$work/swap_clock.so" "$work/swap_clock.c" -ldl

SWAP_CLOCK_FILE="$work/swaps.txt" LD_PRELOAD="$work/swap_clock.so" SDL_AUDIODRIVER=dummy \
  SA_ADS_FORCED_RESULT=finished ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$exe" --autoplay --seconds "$seconds" --data-dir "$work/data" >"$work/out.txt" 2>&1 ||
  { cat "$work/out.txt" >&2; exit 1; }

awk 'NR == 1 { start = $1 } $1 - start > 2 && prev { printf "%.3f\n", ($1 - prev) * 1000 } { prev = $1 }' \
  "$work/swaps.txt" | sort -n >"$work/intervals.txt"
awk '{ d[NR] = $1 }
     END {
       if (NR == 0) { print "frame_times.sh: no frames timed" > "/dev/stderr"; exit 1 }
       printf "frames %d: p50 %.1f ms, p90 %.1f ms, p99 %.1f ms, max %.1f ms\n", NR,
         d[int(NR * 0.50) + 1], d[int(NR * 0.90) + 1], d[int(NR * 0.99) + 1], d[NR]
     }' "$work/intervals.txt"
grep '^swarm-arena: ran' "$work/out.txt" || true
