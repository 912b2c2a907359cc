#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game: in a window when a display is
# available, otherwise a short headless autoplay run. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/bootstrap.sh
./scripts/build.sh build >/dev/null
if [ $# -gt 0 ]; then
  exec ./build/swarm-arena "$@"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/swarm-arena
fi
echo "No display found: running a headless autoplay session (use ./run.sh --help for options)."
exec ./build/swarm-arena --headless --autoplay --seconds 60
