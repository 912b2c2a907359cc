#!/usr/bin/python3
"""Finishes the browser build's site folder after the program is linked.

Writes the page (web/index.html with the download's file sizes for its loading bar), the
service worker (web/sw.js with the site's version and file list), the web app manifest, the
icons drawn from the game's logo (content/ui/icons/logo.json), and beside every file a
brotli (.br) and a gzip (.gz) copy (not of the already compressed pictures) for scripts/serve_web.py. Files that did not change are
left as they are.

    scripts/web_site.py SITE_DIR
"""

import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

from PIL import Image, ImageDraw

ROOT = Path(__file__).resolve().parent.parent
WEB = ROOT / "web"
LOGO = ROOT / "content" / "ui" / "icons" / "logo.json"
PROGRAM = ["swarm-arena.js", "swarm-arena.wasm", "swarm-arena.data"]
# name, size, drawn on an opaque square with the logo at this share of it (None: the round
# logo alone, transparent around it)
ICONS = [("icon-192.png", 192, None), ("icon-512.png", 512, None), ("icon-maskable-512.png", 512, 0.8),
         ("apple-touch-icon.png", 180, 0.9)]
BACKGROUND = (20, 26, 46, 255)  # the logo's dark disc
SUPERSAMPLE = 4


def write_if_changed(path, data):
    data = data.encode() if isinstance(data, str) else data
    if path.exists() and path.read_bytes() == data:
        return
    path.write_bytes(data)


def colour(c):
    return tuple(round(max(0.0, min(1.0, v)) * 255) for v in (list(c) + [1.0] * 4)[:4])


def draw_logo(size, share):
    """The logo's shapes (unit square, y up) on a size x size picture."""
    big = size * SUPERSAMPLE
    picture = Image.new("RGBA", (big, big), BACKGROUND if share else (0, 0, 0, 0))
    side = big * (share or 1.0)
    origin = (big - side) / 2

    def at(p):
        return (origin + p[0] * side, origin + (1 - p[1]) * side)

    for shape in json.loads(LOGO.read_text())["shapes"]:
        layer = Image.new("RGBA", picture.size, (0, 0, 0, 0))
        pen = ImageDraw.Draw(layer)
        fill = colour(shape.get("color", [1, 1, 1, 1]))
        kind = shape["kind"]
        centre = at(shape.get("center", [0.5, 0.5]))
        if kind in ("Circle", "Ring"):
            r = shape.get("radius", 0.5) * side
            pen.ellipse([centre[0] - r, centre[1] - r, centre[0] + r, centre[1] + r], fill=fill)
            if kind == "Ring":
                r = shape.get("innerRadius", 0) * side
                pen.ellipse([centre[0] - r, centre[1] - r, centre[0] + r, centre[1] + r], fill=(0, 0, 0, 0))
        elif kind == "RoundedRect":
            w, h = (v * side / 2 for v in shape.get("size", [1, 1]))
            pen.rounded_rectangle([centre[0] - w, centre[1] - h, centre[0] + w, centre[1] + h],
                                  radius=shape.get("radius", 0) * side, fill=fill)
        elif kind == "Polygon":
            pen.polygon([at(p) for p in shape["points"]], fill=fill)
        else:
            raise SystemExit(f"web_site.py: the logo's {kind} shape is not drawn here")
        picture = Image.alpha_composite(picture, layer)
    return picture.resize((size, size), Image.LANCZOS)


def icons(site):
    folder = site / "icons"
    folder.mkdir(exist_ok=True)
    stamp = LOGO.stat().st_mtime
    for name, size, share in ICONS:
        path = folder / name
        if path.exists() and path.stat().st_mtime >= stamp:
            continue
        draw_logo(size, share).save(path)


def compress(path):
    """path.br and path.gz, remade when path is newer."""
    for suffix, make in ((".br", lambda out: subprocess.run(["brotli", "-f", "-q", "11", "-o", out, path],
                                                            check=True)),
                         (".gz", lambda out: Path(out).write_bytes(gzip.compress(path.read_bytes(), 9, mtime=0)))):
        out = Path(str(path) + suffix)
        if out.exists() and out.stat().st_mtime >= path.stat().st_mtime:
            continue
        make(str(out))


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    site = Path(sys.argv[1])
    for name in PROGRAM:
        if not (site / name).is_file():
            raise SystemExit(f"web_site.py: {site / name} is missing (link the program first)")
    if not shutil.which("brotli"):
        raise SystemExit("web_site.py: the brotli compressor is missing (scripts/bootstrap.sh installs it)")

    icons(site)
    sizes = {name: (site / name).stat().st_size for name in PROGRAM}
    page = (WEB / "index.html").read_text().replace("/*@SITE_FILES@*/{}", json.dumps(sizes))
    write_if_changed(site / "index.html", page)
    write_if_changed(site / "manifest.webmanifest", (WEB / "manifest.webmanifest").read_bytes())

    cached = ["./", "index.html", "manifest.webmanifest"] + PROGRAM + [f"icons/{n}" for n, _, _ in ICONS]
    version = hashlib.sha256()
    for name in cached[1:]:
        version.update(name.encode() + b"\0" + (site / name).read_bytes())
    worker = (WEB / "sw.js").read_text()
    worker = worker.replace('"@VERSION@"', json.dumps(version.hexdigest()[:16]))
    worker = worker.replace('["@FILES@"]', json.dumps(cached))
    write_if_changed(site / "sw.js", worker)

    for path in site.rglob("*"):
        if path.is_file() and path.suffix not in (".br", ".gz", ".png"):
            compress(path)
    # Copies whose file is gone.
    for path in site.rglob("*"):
        if path.suffix in (".br", ".gz") and not path.with_suffix("").exists():
            os.remove(path)


if __name__ == "__main__":
    main()
