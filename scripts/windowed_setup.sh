# Shared set-up of the scripts that run a build of the game in a window under a private X
# server. Sourced as `. scripts/windowed_setup.sh NAME BUILD_DIR`: checks the build's
# executable and xvfb-run (one line naming NAME and exit 1 when either is missing), then
# sets `exe` and `work`, a temporary folder removed when the script exits.
exe=$2/swarm-arena
[ -x "$exe" ] || { echo "$1: no $exe (build it first)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "$1: needs xvfb-run (Debian package xvfb)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
