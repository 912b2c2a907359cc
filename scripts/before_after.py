#!/usr/bin/python3
"""Before and after screenshots side by side: one column per screen, the "before" row over
the "after" row, each labelled; a screen missing from one folder shows as an empty tile.

    scripts/before_after.py BEFORE_DIR AFTER_DIR OUT.png [SCREEN ...]

SCREEN defaults to menu play pause victory game_over (the files scripts/screenshots.sh
writes). Needs python3-pil and fonts-dejavu-core."""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
TILE = (270, 480)
LABEL = 34


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    before, after, out = sys.argv[1:4]
    screens = sys.argv[4:] or ["menu", "play", "pause", "victory", "game_over"]
    font = ImageFont.truetype(FONT, 18)
    sheet = Image.new("RGB", (TILE[0] * len(screens), 2 * (TILE[1] + LABEL)), (24, 26, 34))
    draw = ImageDraw.Draw(sheet)
    for row, (folder, name) in enumerate([(before, "before"), (after, "after")]):
        top = row * (TILE[1] + LABEL)
        for col, screen in enumerate(screens):
            left = col * TILE[0]
            draw.text((left + 10, top + 7), f"{name}: {screen.replace('_', ' ')}", font=font, fill=(235, 235, 240))
            file = os.path.join(folder, screen + ".png")
            if os.path.exists(file):
                sheet.paste(Image.open(file).convert("RGB").resize(TILE, Image.LANCZOS), (left, top + LABEL))
            else:
                draw.text((left + 70, top + LABEL + TILE[1] // 2), "(no such screen)", font=font, fill=(150, 150, 160))
    sheet.save(out)


if __name__ == "__main__":
    main()
