#!/usr/bin/env bash
# Whole-game benchmark: headless frames per second of the real game scene played by the
# autoplay bot, and the peak memory (maximum resident set size) of such a run.
#
#   scripts/bench_game.sh [BUILD_DIR] [RUNS] [FRAMES]
#
# Each run is a fresh save (level 1) played for FRAMES frames (default 7200, two minutes of
# game time): the bot wins and goes on, so a run spans several levels. The start-up time
# (content and scene loading: the quickest of three one-frame runs) is taken off each run. Frames
# per second are counted on CPU time (user + system; the headless loop is one thread), so a
# busy machine changes them less than wall time; the wall figure is printed beside them.
# Prints each run, then the median frames per second and the largest peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
frames=${3:-7200}
exe=$build/swarm-arena
[ -x "$exe" ] || { echo "bench_game.sh: no $exe (build it first)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "bench_game.sh: needs /usr/bin/time (Debian package time)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One headless bot run of N frames on a fresh save: prints "WALL_S CPU_S MAX_RSS_KB".
measure() {
  local data
  data=$(mktemp -d "$work/data.XXXXXX")
  SDL_AUDIODRIVER=dummy SA_ADS_FORCED_RESULT=${SA_ADS_FORCED_RESULT:-finished} \
    /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" \
    "$exe" --headless --autoplay --frames "$1" --data-dir "$data" >"$work/out.txt" 2>&1
  awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$work/time.txt"
}

# Start-up: the quickest of three one-frame runs (a busy machine only ever adds time).
startupWall=999
startupCpu=999
for _ in 1 2 3; do
  read -r w c _ < <(measure 1)
  startupWall=$(awk -v a="$startupWall" -v b="$w" 'BEGIN { print (b < a) ? b : a }')
  startupCpu=$(awk -v a="$startupCpu" -v b="$c" 'BEGIN { print (b < a) ? b : a }')
done
echo "start-up (load, one frame): ${startupWall} s wall, ${startupCpu} s CPU"
fps_list=()
peak=0
for i in $(seq 1 "$runs"); do
  read -r wall cpu rss < <(measure "$frames")
  rate() { awk -v f="$frames" -v t="$1" -v s="$2" 'BEGIN { d = t - s; if (d <= 0) d = t; printf "%.0f", f / d }'; }
  fps=$(rate "$cpu" "$startupCpu")
  summary=$(grep '^swarm-arena: ran' "$work/out.txt" || true)
  echo "run $i: ${fps} frames/s (CPU ${cpu} s; wall ${wall} s, $(rate "$wall" "$startupWall") frames/s)," \
    "peak ${rss} KB; ${summary#swarm-arena: }"
  fps_list+=("$fps")
  [ "$rss" -gt "$peak" ] && peak=$rss
done
median=$(printf '%s\n' "${fps_list[@]}" | sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "median: ${median} headless frames/s over ${runs} runs of ${frames} frames; peak memory $((peak / 1024)) MB (${peak} KB)"
