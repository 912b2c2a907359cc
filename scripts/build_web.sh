#!/usr/bin/env bash
# Builds the browser version into one folder (default build-web; configured once, rebuilt
# only when something changed). The site ends up in DIR/site: index.html, swarm-arena.js,
# .wasm and .data. Compile errors of the web target show here.
#   scripts/build_web.sh [DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-web}
# Debian's emscripten needs Debian's node modules and python.
export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3
if [ ! -f "$dir/build.ninja" ]; then
  emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
# Keep going past a failing file, so one run lists every compile error of the web target.
cmake --build "$dir" -j"$(nproc 2>/dev/null || echo 2)" -- -k 0
