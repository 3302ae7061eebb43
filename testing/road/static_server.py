#!/usr/bin/env python3
# A static server for the browser program's folder: each file's brotli or gzip copy sent where the browser takes it.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: static_server.py [--bind ADDRESS] [--directory DIR] [PORT]
# As `python3 -m http.server`, whose request handler it extends, and, like it, for the loopback and a folder of one's
# own only: no access control, no TLS. A GET or HEAD of a file FILE that has FILE.br or FILE.gz beside it gets the
# .br where the request's Accept-Encoding takes br, else the .gz where it takes gzip, else FILE itself, always with
# FILE's own type (a .wasm as application/wasm) and Vary: Accept-Encoding. Every answer says Cache-Control: no-cache,
# so that a browser asks again (and gets a 304 for what it has) rather than keeping a page of an older build. Prints
# "Serving HTTP on ADDRESS port PORT" once it listens (port 0: a free one), and a line for each request on stderr:
# the request, the status, the bytes of the body sent and the encoding.
import argparse
import email.utils
import functools
import http.server
import os
import sys

# The encodings this server sends, the most compact first, each with the suffix of its file beside the raw one.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".webmanifest": "application/manifest+json",
         ".html": "text/html; charset=utf-8", ".txt": "text/plain; charset=utf-8", ".svg": "image/svg+xml",
         ".png": "image/png", ".json": "application/json"}


def accepted(header):
    """The content codings an Accept-Encoding header takes (q above 0), lower case; '*' stands for any other."""
    taken, refused = set(), set()
    for item in (header or "").split(","):
        name, _, parameters = item.partition(";")
        name = name.strip().lower()
        if not name:
            continue
        quality = 1.0
        for parameter in parameters.split(";"):
            key, _, value = parameter.partition("=")
            if key.strip().lower() == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        (taken if quality > 0 else refused).add(name)
    return taken, refused


def choose(header, available):
    """Of the encodings available (names, in the server's order), the first the header takes, or None."""
    taken, refused = accepted(header)
    for name in available:
        if name in taken or ("*" in taken and name not in refused):
            return name
    return None


class Handler(http.server.SimpleHTTPRequestHandler):
    """http.server's handler with the compressed copies, the types above and the headers of every answer."""

    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES)

    def __init__(self, *arguments, **keywords):
        self.encoding = None
        self.sent = 0
        self.varies = False
        self.status = None
        super().__init__(*arguments, **keywords)

    def do_GET(self):
        try:
            super().do_GET()
        finally:
            self.logged()

    def do_HEAD(self):
        try:
            super().do_HEAD()
        finally:
            self.logged()

    def send_response(self, code, message=None):
        self.status = int(code)
        super().send_response(code, message)

    def end_headers(self):
        if self.varies:
            self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        self.encoding, self.sent, self.varies = None, 0, False
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].split("#", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        # A compressed copy is only ever sent for a file that is there itself: a stray .br names nothing served.
        if not os.path.isfile(path) or path.endswith(tuple(suffix for _, suffix in ENCODINGS)):
            return self.counted(super().send_head())
        variants = {name: path + suffix for name, suffix in ENCODINGS if os.path.isfile(path + suffix)}
        if not variants:
            return self.counted(super().send_head())
        self.varies = True
        encoding = choose(self.headers.get("Accept-Encoding"), [name for name, _ in ENCODINGS if name in variants])
        if encoding is None:
            return self.counted(super().send_head())
        try:
            file = open(variants[encoding], "rb")  # pylint: disable=consider-using-with
        except OSError:
            self.send_error(404, "File not found")
            return None
        try:
            status = os.fstat(file.fileno())
            since = self.headers.get("If-Modified-Since")
            if since and not self.headers.get("If-None-Match"):
                try:
                    asked = email.utils.parsedate_to_datetime(since).timestamp()
                except (TypeError, ValueError, IndexError, OverflowError):
                    asked = None
                if asked is not None and int(status.st_mtime) <= asked:
                    self.send_response(304)
                    self.end_headers()
                    file.close()
                    return None
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", encoding)
            self.send_header("Content-Length", str(status.st_size))
            self.send_header("Last-Modified", self.date_time_string(status.st_mtime))
            self.end_headers()
        except BaseException:
            file.close()
            raise
        self.encoding, self.sent = encoding, status.st_size
        return file

    def counted(self, file):
        if file is not None:
            try:
                self.sent = os.fstat(file.fileno()).st_size
            except (AttributeError, OSError, ValueError):
                self.sent = 0
        return file

    def log_request(self, code="-", size="-"):
        # Logged once the answer is known (logged()), with what http.server does not know: the bytes and encoding.
        pass

    def logged(self):
        body = self.sent if self.command == "GET" and self.status == 200 else 0
        self.log_message('"%s" %s %s %s', self.requestline, self.status, body, self.encoding or "identity")


def main():
    parser = argparse.ArgumentParser(description="a static server that sends the .br and .gz copies")
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--directory", default=os.getcwd())
    parser.add_argument("port", type=int, nargs="?", default=8000)
    arguments = parser.parse_args()
    handler = functools.partial(Handler, directory=os.path.abspath(arguments.directory))
    with http.server.ThreadingHTTPServer((arguments.bind, arguments.port), handler) as server:
        host, port = server.server_address[:2]
        print(f"Serving HTTP on {host} port {port} (http://{host}:{port}/) ...", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            print("\nKeyboard interrupt received, exiting.", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
