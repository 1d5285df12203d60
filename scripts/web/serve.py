#!/usr/bin/python3
"""Serves the web site (build/web) on loopback, as a careful static server would.

Sends the pre-compressed .br or .gz beside a file when the browser accepts it,
the right types for WebAssembly and the manifest, the page's strict
Content-Security-Policy as a header, and "not modified" to a revalidation. For trying the site by hand and for the
browser tests:

    scripts/web/serve.py [--port 8030] [--no-csp] [--fail FILE ...] [SITE]

--fail FILE answers 404 for that file (say division-table.wasm), to see the
page's message for a failed download. Prints "serving http://127.0.0.1:PORT/"
once it listens (with --port 0, on a free port).
"""
import argparse
import http.server
import os
import sys

# Scripts only from the site itself, and WebAssembly; Qt for WebAssembly
# draws window decorations with style elements and data: pictures.
CSP = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
       "img-src 'self' data:; object-src 'none'; base-uri 'none'")
TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript; charset=utf-8",
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def handler_for(site, csp, failing):
    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=site, **kwargs)

        def log_message(self, format, *args):
            pass

        def send_head(self):
            path = self.path.split("?", 1)[0].split("#", 1)[0]
            if path.endswith("/"):
                path += "index.html"
            name = os.path.normpath(path.lstrip("/"))
            local = os.path.join(site, name)
            if name.startswith("..") or name in failing or not os.path.isfile(local):
                self.send_error(404)
                return None
            accepted = self.headers.get("Accept-Encoding", "")
            encoding, body = None, local
            for coding, suffix in ENCODINGS:
                if coding in accepted and os.path.isfile(local + suffix):
                    encoding, body = coding, local + suffix
                    break
            handle = open(body, "rb")
            stat = os.fstat(handle.fileno())
            tag = f'"{stat.st_size:x}-{stat.st_mtime_ns:x}"'
            if tag in self.headers.get("If-None-Match", ""):
                handle.close()
                self.send_response(304)
                self.send_header("ETag", tag)
                self.end_headers()
                return None
            self.send_response(200)
            self.send_header("ETag", tag)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(name)[1], "application/octet-stream"))
            self.send_header("Content-Length", str(stat.st_size))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Cache-Control", "no-cache")
            if csp:
                self.send_header("Content-Security-Policy", CSP)
            self.end_headers()
            return handle

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "..", "build", "web"))
    parser.add_argument("--port", type=int, default=8030)
    parser.add_argument("--no-csp", action="store_true")
    parser.add_argument("--fail", action="append", default=[], metavar="FILE")
    args = parser.parse_args()
    site = os.path.abspath(args.site)
    if not os.path.isfile(os.path.join(site, "index.html")):
        sys.exit(f"{site} holds no site: run scripts/build-web.sh")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port),
                                             handler_for(site, not args.no_csp, set(args.fail)))
    print(f"serving http://127.0.0.1:{server.server_port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
