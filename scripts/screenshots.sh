#!/usr/bin/env bash
# The README and documentation screenshots, taken from one windowed run under a private X
# server: the main menu, the settings over it (when the content has them), play (the bot
# firing, at the last kill of a section), the pause overlay (when the content has one), the
# victory screen and the game-over screen (its revive offer, then its retry controls once
# the offer is declined), written as menu.png, settings.png, play.png, pause.png,
# victory.png, game_over.png and game_over_retry.png into OUT_DIR.
#
#   [SA_SHOTS_LANGUAGE=CODE] scripts/screenshots.sh OUT_DIR [BUILD_DIR] [CONTENT_DIR]
#
# SA_SHOTS_LANGUAGE (a locale's language code: EN, FR, DE, ES) plays in that language, as if
# the player had picked it in the settings; without it the system language holds.
#
# The walk taps the screens where the content's layout puts their controls, so a new look
# needs no change here. The first level is shortened to two short sections (in a copy of
# the content) so the bot wins it in every run; the second level is then lost standing
# still. Adverts are answered after a second. Needs xvfb-run, python3 and python3-pil (the
# system's /usr/bin/python3).
set -euo pipefail
out=${1:?usage: scripts/screenshots.sh OUT_DIR [BUILD_DIR] [CONTENT_DIR]}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${2:-$root/build}" && pwd)
content=$(cd "${3:-$root/content}" && pwd)
. "$root/scripts/windowed_setup.sh" screenshots.sh "$build"
mkdir -p "$out"
out=$(cd "$out" && pwd)
cp -r "$content" "$work/content"
mkdir -p "$work/data"
if [ -n "${SA_SHOTS_LANGUAGE:-}" ]; then
  printf '{"Language": "%s"}' "$SA_SHOTS_LANGUAGE" >"$work/data/prefs.json"
fi

python3 - "$work" <<'PY'
import json, os, sys
work = sys.argv[1]
content = os.path.join(work, "content")

# A short first level: two sections of the initial one.
core_path = os.path.join(content, "defs/core.json")
core = json.load(open(core_path))
core["levels"][0]["sectionCount"] = 2
core["levels"][0]["forcedSections"] = []
core["finalSection"] = core["initialSection"]
json.dump(core, open(core_path, "w"), indent=2)

# The centre of a control, as a fraction of the screen (origin bottom-left), laid out from
# the screen's template as the UI does: anchors in the parent, pivot, position and size.
CANVAS = (1080.0, 1920.0)
def place(node, lo, hi):
    rect = next((c for c in node.get("components", []) if c.get("type") == "RectTransform"), None)
    if rect is None:
        return lo, hi
    get = lambda k, d: rect.get(k, d)
    a0 = [lo[i] + (hi[i] - lo[i]) * get("anchorMin", [0.5, 0.5])[i] for i in (0, 1)]
    a1 = [lo[i] + (hi[i] - lo[i]) * get("anchorMax", [0.5, 0.5])[i] for i in (0, 1)]
    size = [a1[i] - a0[i] + get("sizeDelta", [100, 100])[i] for i in (0, 1)]
    pivot = get("pivot", [0.5, 0.5])
    start = [a0[i] + (a1[i] - a0[i]) * pivot[i] + get("anchoredPosition", [0, 0])[i] - size[i] * pivot[i] for i in (0, 1)]
    return start, [start[i] + size[i] for i in (0, 1)]

def centre(screen, *path):
    file = os.path.join(content, "ui", screen)
    if not os.path.exists(file):
        return None
    node = json.load(open(file))["template"]
    lo, hi = place(node, [0, 0], list(CANVAS))
    for name in path:
        node = next(c for c in node.get("children", []) if c.get("name") == name)
        lo, hi = place(node, lo, hi)
    return [(lo[i] + hi[i]) / 2 / CANVAS[i] for i in (0, 1)]

events = []
def tap(time, at):
    events.append({"time": time, "touch": "down", "x": at[0], "y": at[1]})
    events.append({"time": time + 0.25, "touch": "up"})
def shot(time, name):
    events.append({"time": time, "screenshot": os.path.join("shots", name)})

events.append({"wait": "onWarmup"})
shot(1.5, "menu.png")
settings = centre("main_menu.json", "SettingsButton")
close = centre("settings.json", "Panel", "Close")
play_at = 1.7
if settings and close:
    tap(1.7, settings)
    shot(2.6, "settings.png")
    tap(2.8, close)
    play_at = 3.5
tap(play_at, centre("main_menu.json", "Play"))
events.append({"wait": "onGameStarted"})
events.append({"time": 0, "autoplay": True})
events.append({"wait": "onSectionCompleted"})
# The next section comes in 1.5 s later and the bot fires at it: a capture every tenth of a
# second, the one showing the most tracer is kept.
for i in range(10):
    shot(1.6 + 0.1 * i, "fight%d.png" % i)
pause = centre("pause.json", "PauseButton")
if pause:
    events.append({"time": 2.8, "autoplay": False})
    tap(3.0, pause)
    shot(3.8, "pause.png")
    tap(4.1, centre("pause.json", "Overlay", "ResumeButton"))
    events.append({"time": 4.6, "autoplay": True})
events.append({"wait": "onGameWon"})
events.append({"time": 0, "autoplay": False})
shot(1.0, "victory.png")
tap(1.6, centre("victory.json", "Continue"))
events.append({"wait": "onGameExited"})
tap(1.5, centre("main_menu.json", "Play"))
events.append({"wait": "onGameOver"})
shot(1.5, "game_over.png")
quit_at = 1.7
no_thanks = centre("game_over.json", "Respawn", "NoThanks")
if no_thanks:
    tap(1.8, no_thanks)
    shot(2.6, "game_over_retry.png")
    quit_at = 2.8
events.append({"time": quit_at, "quit": True})
os.makedirs(os.path.join(work, "shots"))
json.dump({"events": events}, open(os.path.join(work, "script.json"), "w"), indent=1)
PY

SDL_AUDIODRIVER=dummy SA_ADS_VIDEO_SECONDS=1 SA_ADS_FORCED_RESULT=finished ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$exe" --content "$work/content" --input "$work/script.json" --data-dir "$work/data" --seconds 300 \
  >"$work/out.txt" 2>&1 || { cat "$work/out.txt" >&2; exit 1; }
grep -q "while waiting for" "$work/out.txt" && { grep "while waiting for" "$work/out.txt" >&2; exit 1; }
# The fight capture with the most pixels of the tracer's colour (blended: a wide tolerance)
# in the path from the right-hand muzzle to the crosshair; the others go.
/usr/bin/python3 - "$work/shots" "$content/materials/tracer.json" <<'PY'
import glob, json, os, sys
from PIL import Image
# Content without tracers: the first capture.
tracer = [c * 255 for c in json.load(open(sys.argv[2]))["color"][:3]] if os.path.exists(sys.argv[2]) else None
def tracer_pixels(file):
    if tracer is None:
        return 0
    img = Image.open(file).convert("RGB")
    w, h = img.size
    crop = img.crop((int(0.56 * w), int(0.5 * h), int(0.88 * w), int(0.86 * h)))
    return sum(all(abs(p[i] - tracer[i]) < 48 for i in range(3)) for p in crop.getdata())
fights = sorted(glob.glob(os.path.join(sys.argv[1], "fight*.png")))
best = max(fights, key=tracer_pixels)  # the first of equals
os.rename(best, os.path.join(sys.argv[1], "play.png"))
for f in fights:
    if os.path.exists(f):
        os.remove(f)
PY
cp "$work"/shots/*.png "$out"/
ls "$out"
