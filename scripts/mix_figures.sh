#!/usr/bin/env bash
# The mix's level over a windowed bot run under a private X server: SDL's disk audio driver
# writes what the game's mixer hands the device (interleaved 32-bit floats) to a file, and
# the peak, the samples at full scale and the RMS level are printed for SECONDS of play
# (default 20) after the bot has started the first level. Any build of the game can be
# measured alike, since the capture happens below it.
#
#   scripts/mix_figures.sh [BUILD_DIR] [SECONDS]
#
# Needs xvfb-run and python3; prints "peak X dBFS (Y), N samples at full scale, RMS Z dBFS".
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-20}
. scripts/windowed_setup.sh mix_figures.sh "$build"

# Two seconds of menu and start-up before the measured stretch, which they are left out of.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/mix.raw" SA_ADS_FORCED_RESULT=finished ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$exe" --autoplay --seconds $((seconds + 2)) --data-dir "$work/data" >"$work/out.txt" 2>&1 ||
  { cat "$work/out.txt" >&2; exit 1; }

python3 - "$work/mix.raw" "$seconds" <<'PY'
import array, math, sys
samples = array.array("f")
with open(sys.argv[1], "rb") as f:
    samples.frombytes(f.read())
rate, channels = 48000, 2  # what the device asks for; the disk driver takes it as it is
wanted = int(float(sys.argv[2]) * rate * channels)
if len(samples) < wanted:
    sys.exit(f"mix_figures.sh: only {len(samples) / rate / channels:.1f} s of sound captured")
part = samples[-wanted:]
peak = max(abs(s) for s in part)
full = sum(1 for s in part if abs(s) >= 1.0)
rms = math.sqrt(sum(s * s for s in part) / len(part))
db = lambda v: 20 * math.log10(v) if v > 0 else float("-inf")
print(f"peak {db(peak):.2f} dBFS ({peak:.4f}), {full} samples at full scale, RMS {db(rms):.2f} dBFS "
      f"over the last {sys.argv[2]} s of {len(samples) / rate / channels:.1f} s captured")
PY
grep '^swarm-arena: ran' "$work/out.txt" || true
