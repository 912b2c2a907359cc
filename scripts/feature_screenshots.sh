#!/usr/bin/env bash
# Screenshots of the bosses, the new enemies and the special attack, each from its own
# windowed run under a private X server: a copy of the content whose first level is the
# one section to show (the final section for a boss), the bot playing it, and a capture
# every SHOT_STEP seconds, written as NAME_NN.png into OUT_DIR to pick from.
#
#   scripts/feature_screenshots.sh OUT_DIR [BUILD_DIR] [CONTENT_DIR] [NAMES]
#
# NAMES (comma-separated) keeps only those runs. In the "watch" runs the bot does not play,
# so the enemies come close and show their move.
# Needs xvfb-run and python3.
set -euo pipefail
out=${1:?usage: scripts/feature_screenshots.sh OUT_DIR [BUILD_DIR] [CONTENT_DIR]}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${2:-$root/build}" && pwd)
content=$(cd "${3:-$root/content}" && pwd)
only=${4:-}
. "$root/scripts/windowed_setup.sh" feature_screenshots.sh "$build"
mkdir -p "$out"
out=$(cd "$out" && pwd)

# name, section, first capture (s), captures, seconds between captures, what else to change
scenes=(
  "hive sections/final.json 4 8 1.5 -"
  "serpent sections/final.json 4 8 1.5 serpent_first"
  "dasher sections/dashers.json 4 16 0.3 watch"
  "shield sections/shield_wall.json 3 10 0.6 watch"
  "splitter sections/splitters.json 3 12 0.5 -"
  "special sections/packs.json 1.5 24 0.1 quick_charge"
)
for scene in "${scenes[@]}"; do
  read -r name section first count step extra <<<"$scene"
  [ -n "$only" ] && [[ ",$only," != *",$name,"* ]] && continue
  rm -rf "$work/content" "$work/data" "$work/shots"
  cp -r "$content" "$work/content"
  mkdir -p "$work/shots"
  python3 - "$work" "$name" "$section" "$first" "$count" "$step" "$extra" <<'PY'
import json, os, sys
work, name, section, first, count, step, extra = sys.argv[1:]
content = os.path.join(work, "content")
def edit(path, change):
    file = os.path.join(content, path)
    data = json.load(open(file))
    change(data)
    json.dump(data, open(file, "w"), indent=1)
def level(core):
    core["levels"][0]["forcedSections"] = [section]
    core["initialSection"] = ""
    if section == "sections/final.json":
        core["finalSection"] = ""
edit("defs/core.json", level)
if extra == "serpent_first":
    edit("sections/final.json", lambda d: d["template"]["components"][1]["bosses"].reverse())
if extra == "quick_charge":
    def quick(player):
        for c in player["template"]["components"]:
            if c["type"] == "SpecialAttackCharge":
                c["killsToCharge"] = 4
    edit("templates/player.json", quick)
# The play button's centre, as a fraction of the screen (origin bottom-left).
menu = json.load(open(os.path.join(content, "ui/main_menu.json")))["template"]
play = next(c for c in menu["children"] if c["name"] == "Play")
rect = next(c for c in play["components"] if c["type"] == "RectTransform")
x = 0.5 + rect["anchoredPosition"][0] / 1080.0
y = 0.5 + rect["anchoredPosition"][1] / 1920.0
events = [{"wait": "onWarmup"}, {"time": 1.0, "touch": "down", "x": x, "y": y}, {"time": 1.25, "touch": "up"},
          {"wait": "onGameStarted"}, {"time": 0, "autoplay": extra != "watch"}]
for i in range(int(count)):
    events.append({"time": float(first) + i * float(step), "screenshot": os.path.join("shots", "%s_%02d.png" % (name, i))})
events.append({"time": float(first) + int(count) * float(step) + 0.2, "quit": True})
json.dump({"events": events}, open(os.path.join(work, "script.json"), "w"), indent=1)
PY
  SDL_AUDIODRIVER=dummy SA_ADS_VIDEO_SECONDS=1 SA_ADS_FORCED_RESULT=finished \
    xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$exe" --content "$work/content" --input "$work/script.json" --data-dir "$work/data" --seconds 120 \
    >"$work/out.txt" 2>&1 || { cat "$work/out.txt" >&2; exit 1; }
  cp "$work"/shots/*.png "$out"/
done
ls "$out"
