#!/usr/bin/env bash
# The screens in every shipped language on one page: the main menu, the settings, the HUD in
# play, victory, and game over with its revive offer and with its retry controls (columns)
# for each locale (rows), taken from the built game with scripts/screenshots.sh (one
# windowed run per language) and written as OUT_PNG.
#
#   scripts/contact_sheet.sh OUT_PNG [BUILD_DIR]
#
# Needs what screenshots.sh needs (xvfb-run, python3-pil).
set -euo pipefail
out=${1:?usage: scripts/contact_sheet.sh OUT_PNG [BUILD_DIR]}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build}
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
languages=$(/usr/bin/python3 -c '
import json, os, sys
root = sys.argv[1]
for path in json.load(open(os.path.join(root, "content/locales/locales_list.json")))["locales"]:
    print(json.load(open(os.path.join(root, "content", path)))["languageCode"])' "$root")
for code in $languages; do
  SA_SHOTS_LANGUAGE=$code "$root/scripts/screenshots.sh" "$shots/$code" "$build" >/dev/null
done
/usr/bin/python3 - "$shots" "$out" "$build/fonts/DejaVuSans-Bold.ttf" $languages <<'PY'
import os, sys
from PIL import Image, ImageDraw, ImageFont
shots, out, font_file, codes = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
columns = ["menu.png", "settings.png", "play.png", "victory.png", "game_over.png", "game_over_retry.png"]
scale, label = 0.5, 70
font = ImageFont.truetype(font_file, 28) if os.path.exists(font_file) else ImageFont.load_default()
first = Image.open(os.path.join(shots, codes[0], columns[0]))
w, h = int(first.width * scale), int(first.height * scale)
sheet = Image.new("RGB", (label + w * len(columns), h * len(codes)), (24, 26, 34))
draw = ImageDraw.Draw(sheet)
for row, code in enumerate(codes):
    draw.text((10, row * h + h // 2 - 14), code, fill=(255, 255, 255), font=font)
    for col, name in enumerate(columns):
        shot = Image.open(os.path.join(shots, code, name)).convert("RGB").resize((w, h))
        sheet.paste(shot, (label + col * w, row * h))
sheet.save(out)
PY
echo "$out"
