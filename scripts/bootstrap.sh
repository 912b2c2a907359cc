#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, and the browser
# tests' npm package (web/package.json), only when one is missing. Quiet when everything is
# already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libepoxy-dev libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core
  libimgui-dev libspdlog-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri xdotool python3-pil
  libbullet-dev ccache clang-format
  emscripten chromium brotli
)

# npm drives the browser tests; any node from 18 on serves (the machine's own, or Debian's).
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "bootstrap: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The browser automation library, at the version pinned in web/package-lock.json.
web=$(cd "$(dirname "$0")/../web" && pwd)
pinned=$(sed -n 's/.*"playwright-core": "\([0-9.]*\)".*/\1/p' "$web/package.json")
installed=
if [ -f "$web/node_modules/playwright-core/package.json" ]; then
  installed=$(sed -n 's/.*"version": "\([0-9.]*\)".*/\1/p' "$web/node_modules/playwright-core/package.json" | head -1)
fi
if [ "$installed" != "$pinned" ]; then
  echo "bootstrap: installing playwright-core $pinned (npm)"
  (cd "$web" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error >/dev/null)
fi
