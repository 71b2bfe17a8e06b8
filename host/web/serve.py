#!/usr/bin/env python3
"""Serves the built page the way a web server in front of it would:

- every text file (and the wasm and the packed assets) compressed for browsers that accept it:
  brotli from the FILE.br copy scripts/web-stamp made, else gzip from its FILE.gz copy or
  compressed here, so what the browser downloads is what a phone would;
- files with a content hash in their name (index.<hash>.wasm) cached for a year, as they never
  change; everything else (the page, its service worker, its manifest) revalidated every time,
  a small "304 Not Modified" when nothing changed;
- wasm with its own type, so the browser compiles it while it streams.

    serve.py FOLDER [--host HOST] [--port PORT]

HOST is 127.0.0.1 unless you choose otherwise (0.0.0.0 lets a phone on your own network open
it). PORT 0 picks a free one; the first line printed says where.
"""
import argparse
import email.utils
import errno
import gzip
import hashlib
import http.server
import os
import re
import sys
import threading
import urllib.parse

HASHED = re.compile(r"\.[0-9a-f]{12}\.[A-Za-z0-9]+$")
# Already compressed: gzip would only add bytes.
STORED = (".png", ".jpg", ".mp3", ".ogg", ".woff2", ".gz", ".br")


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript", ".html": "text/html; charset=utf-8",
                      ".webmanifest": "application/manifest+json", ".ttf": "font/ttf",
                      ".md": "text/markdown; charset=utf-8"}
    compressed = {}
    compressed_lock = threading.Lock()

    def file_path(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        return path

    def accepted(self):
        """The encodings the browser accepts, by name (one refused with q=0 left out)."""
        names = set()
        for part in self.headers.get("Accept-Encoding", "").split(","):
            name, _, rest = part.strip().partition(";")
            if not re.fullmatch(r"\s*q\s*=\s*0(\.0*)?\s*", rest):
                names.add(name.strip().lower())
        return names

    @staticmethod
    def brotli(path, info):
        """The brotli bytes of the file from its fresh .br copy; None without one (the standard
        library has no brotli)."""
        try:
            copy = path + ".br"
            if os.stat(copy).st_mtime >= info.st_mtime:
                with open(copy, "rb") as f:
                    return f.read()
        except OSError:
            pass
        return None

    def gzipped(self, path, info):
        """The gzipped bytes of the file: its fresh .gz copy, or compressed once here."""
        copy = path + ".gz"
        try:
            if os.stat(copy).st_mtime >= info.st_mtime:
                with open(copy, "rb") as f:
                    return f.read()
        except OSError:
            pass
        key = (path, info.st_mtime_ns, info.st_size)
        with self.compressed_lock:
            if key not in self.compressed:
                with open(path, "rb") as f:
                    self.compressed[key] = gzip.compress(f.read(), 9, mtime=0)
            return self.compressed[key]

    def send_head(self):
        if os.path.isdir(self.translate_path(self.path)) and not urllib.parse.urlsplit(self.path).path.endswith("/"):
            return super().send_head()  # the folder's redirect to its slash
        path = self.file_path()
        try:
            info = os.stat(path)
            if not os.path.isfile(path):
                raise OSError(errno.ENOENT, "not a file")
        except OSError:
            self.send_error(404, "File not found")
            return None
        with open(path, "rb") as f:
            body = f.read()
        encoding = None
        accepted = self.accepted() if not path.endswith(STORED) else set()
        packed = self.brotli(path, info) if "br" in accepted else None
        if packed is not None:
            body, encoding = packed, "br"
        elif "gzip" in accepted:
            body, encoding = self.gzipped(path, info), "gzip"
        tag = '"%s%s"' % (hashlib.sha1(body).hexdigest()[:20], f"-{encoding}" if encoding else "")
        modified = email.utils.formatdate(info.st_mtime, usegmt=True)
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_common(path, tag, modified, encoding)
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(len(body)))
        self.send_common(path, tag, modified, encoding)
        self.end_headers()
        return _Body(body)

    def send_common(self, path, tag, modified, encoding):
        if HASHED.search(os.path.basename(path)):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", modified)
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)

    def log_message(self, format, *args):
        if os.environ.get("CARD_RECALL_SERVE_QUIET") != "1":
            super().log_message(format, *args)


class _Body:
    """What copyfile reads the answer from."""

    def __init__(self, data):
        self.data = data
        self.done = False

    def read(self, size=-1):
        if self.done:
            return b""
        self.done = True
        return self.data

    def close(self):
        pass


def main():
    parser = argparse.ArgumentParser(description="Serves the built browser page.")
    parser.add_argument("folder", help="the built page (build/web)")
    parser.add_argument("legacy_port", nargs="?", type=int, help=argparse.SUPPRESS)
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8080, help="port to listen on, 0 for a free one (default 8080)")
    args = parser.parse_args()
    port = args.legacy_port if args.legacy_port is not None else args.port
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        sys.exit(f"serve.py: no page in {args.folder}: build it first (bash scripts/web --no-serve)")
    handler = lambda *a, **kw: PageHandler(*a, directory=args.folder, **kw)
    try:
        server = http.server.ThreadingHTTPServer((args.host, port), handler)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            sys.exit(f"serve.py: port {port} on {args.host} is busy: another server is using it. "
                     f"Stop that one, or choose another port with --port (WEB_PORT=... for scripts/web).")
        sys.exit(f"serve.py: cannot listen on {args.host}:{port}: {error.strerror}")
    with server:
        shown = "127.0.0.1" if args.host in ("", "0.0.0.0") else args.host
        print(f"Card Recall is served at http://{shown}:{server.server_address[1]}/ (Ctrl-C stops)", flush=True)
        if args.host in ("", "0.0.0.0", "::"):
            print("  and on every address of this machine: open it from a phone on the same network", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
