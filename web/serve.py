#!/usr/bin/env python3
"""Serves the browser build: static files, gzip-compressed for clients that accept it (the
game's .wasm, .js and .data shrink to about a third), never cached, so a rebuilt game is what
a reload gets."""

import argparse
import gzip
import http.server
import os
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
}


class Compressed:
    """Each file's gzip form, made once per version of the file."""

    def __init__(self):
        self._lock = threading.Lock()
        self._cache = {}

    def get(self, path, stat):
        key = (path, stat.st_mtime_ns, stat.st_size)
        with self._lock:
            if key not in self._cache:
                with open(path, "rb") as f:
                    self._cache[key] = gzip.compress(f.read(), compresslevel=6, mtime=0)
            return self._cache[key]


def handler_for(root, compressed):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            self.send_file(head_only=False)

        def do_HEAD(self):
            self.send_file(head_only=True)

        def send_file(self, head_only):
            name = self.path.split("?", 1)[0].split("#", 1)[0]
            if name.endswith("/"):
                name += "index.html"
            path = os.path.realpath(os.path.join(root, name.lstrip("/")))
            if not path.startswith(root + os.sep) or not os.path.isfile(path):
                self.send_error(404, "not found")
                return
            stat = os.stat(path)
            gzipped = "gzip" in self.headers.get("Accept-Encoding", "")
            if gzipped:
                body = compressed.get(path, stat)
            else:
                with open(path, "rb") as f:
                    body = f.read()
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            if gzipped:
                self.send_header("Content-Encoding", "gzip")
            self.end_headers()
            if not head_only:
                self.wfile.write(body)

        def log_message(self, fmt, *args):
            if os.environ.get("AXLE_SERVE_LOG"):
                sys.stderr.write("serve: " + (fmt % args) + "\n")

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True, help="the folder to serve (build-web/site)")
    parser.add_argument("--host", default="127.0.0.1", help="the address to listen on (0.0.0.0: every network)")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    root = os.path.realpath(args.root)
    if not os.path.isfile(os.path.join(root, "index.html")):
        sys.exit(f"serve: {root} holds no index.html (build it first: scripts/web.sh)")
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler_for(root, Compressed()))
    shown = "127.0.0.1" if args.host in ("0.0.0.0", "") else args.host
    print(f"Axle is served on http://{shown}:{server.server_address[1]}/ (Ctrl+C stops)", flush=True)
    if args.host in ("0.0.0.0", ""):
        print("  listening on every address: open http://<this machine's address>:%d/ on the phone"
              % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
