#!/usr/bin/env python3
"""Serves the browser build's site folder over HTTP (Python's standard library only).

Each file goes out as its precompressed copy where the browser accepts one (FILE.br with
Content-Encoding br, else FILE.gz with gzip, else FILE itself), with Vary: Accept-Encoding.
Every answer carries an ETag and Cache-Control: no-cache, so a second visit revalidates
each file and gets a bodiless 304 when it did not change (the service worker, where the
browser runs one, answers from its own cache before that).

    scripts/serve_web.py SITE_DIR [--host ADDRESS] [--port PORT]
"""

import argparse
import email.utils
import http.server
import mimetypes
import os
import posixpath
import sys
import urllib.parse

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
         ".png": "image/png", ".json": "application/json"}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    out = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            key, _, value = p.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            out.add(name.strip().lower())
    return out


class SiteHandler(http.server.BaseHTTPRequestHandler):
    server_version = "swarm-arena-site"
    protocol_version = "HTTP/1.1"
    root = "."

    def do_HEAD(self):
        self.answer(send_body=False)

    def do_GET(self):
        self.answer(send_body=True)

    def file_for(self):
        """The site file the request names, or None (outside the folder, missing, a copy)."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        path = posixpath.normpath(path)
        if path in ("/", "."):
            path = "/index.html"
        parts = [p for p in path.split("/") if p]
        if not parts or any(p.startswith(".") for p in parts) or parts[-1].endswith((".br", ".gz")):
            return None
        file = os.path.join(self.root, *parts)
        return file if os.path.isfile(file) else None

    def answer(self, send_body):
        file = self.file_for()
        if not file:
            self.send_error(404, "not found")
            return
        codings = accepted(self.headers.get("Accept-Encoding"))
        served, coding = file, None
        for name, suffix in ENCODINGS:
            if name in codings and os.path.isfile(file + suffix):
                served, coding = file + suffix, name
                break
        stat = os.stat(served)
        tag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}{"-" + coding if coding else ""}"'
        fresh = tag in (self.headers.get("If-None-Match") or "")
        self.send_response(304 if fresh else 200)
        extension = os.path.splitext(file)[1]
        self.send_header("Content-Type", TYPES.get(extension) or mimetypes.guess_type(file)[0]
                         or "application/octet-stream")
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header("Cache-Control", "no-cache")
        if not fresh:
            self.send_header("Content-Length", str(stat.st_size))
        self.end_headers()
        if fresh or not send_body:
            return
        with open(served, "rb") as f:
            while chunk := f.read(1 << 16):
                self.wfile.write(chunk)

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description="Serves the browser build's site folder.")
    parser.add_argument("site")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--verbose", action="store_true", help="log every request")
    options = parser.parse_args()
    if not os.path.isfile(os.path.join(options.site, "index.html")):
        sys.exit(f"serve_web.py: no index.html in {options.site} (build it with scripts/build_web.sh)")
    SiteHandler.root = os.path.abspath(options.site)
    server = http.server.ThreadingHTTPServer((options.host, options.port), SiteHandler)
    server.verbose = options.verbose
    server.daemon_threads = True
    # The port actually bound (0 asks for a free one), for a caller reading the first line.
    print(f"serving {options.site} on http://{options.host}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
