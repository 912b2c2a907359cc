#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game: in a window when a display is
# available, otherwise a short headless autoplay run. Extra arguments go to the game.
#
#   ./run.sh --web [--host ADDRESS] [--port PORT]
# builds the browser version and serves it on http://127.0.0.1:8080/ (or the address
# given: --host 0.0.0.0 lets a phone on the same network open it), compressed
# (scripts/serve_web.py).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/bootstrap.sh
if [ "${1:-}" = "--web" ]; then
  shift
  host=127.0.0.1
  port=8080
  while [ $# -gt 0 ]; do
    case "$1" in
      --host) host=${2:?--host needs an address}; shift 2 ;;
      --port) port=${2:?--port needs a number}; shift 2 ;;
      *) echo "run.sh: unknown option $1 (--web takes --host ADDRESS and --port PORT)" >&2; exit 2 ;;
    esac
  done
  ./scripts/build_web.sh build-web >/dev/null
  echo "Swarm Arena for the browser: http://$host:$port/ (Ctrl+C stops the server)"
  exec python3 scripts/serve_web.py build-web/site --host "$host" --port "$port"
fi
./scripts/build.sh build >/dev/null
if [ $# -gt 0 ]; then
  exec ./build/swarm-arena "$@"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/swarm-arena
fi
echo "No display found: running a headless autoplay session (use ./run.sh --help for options)."
exec ./build/swarm-arena --headless --autoplay --seconds 60
