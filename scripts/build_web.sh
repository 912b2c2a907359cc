#!/usr/bin/env bash
# Builds the browser version into one folder (default build-web; configured once, rebuilt
# only when something changed). The site ends up in DIR/site: index.html, swarm-arena.js,
# .wasm and .data, the service worker, the manifest and icons, and a .br and a .gz copy of
# each (scripts/web_site.py). Compile errors of the web target show here. Three compile
# jobs at a time (emcc is memory hungry), or SA_WEB_JOBS.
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
cmake --build "$dir" -j"${SA_WEB_JOBS:-3}" -- -k 0
# Debian's python: the pictures are drawn with its python3-pil.
/usr/bin/python3 scripts/web_site.py "$dir/site"
