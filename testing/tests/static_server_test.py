# The roads' static server sends a file's .br or .gz copy as the request's Accept-Encoding takes it, typed as the file.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# A folder with a .wasm that has both copies beside it, a script with only its .gz and a text with none, served by
# the road's Server on the loopback: each request's encoding, type, length, Vary and body; HEAD, a 304 for a
# compressed copy, a path outside the folder; the log's lines; and a stopped server answers nothing until it is
# started again, on the same port.
import gzip
import http.client
import os
import shutil
import socket
import subprocess
import tempfile
import unittest

from road import browser

WASM = bytes(range(256)) * 400
SCRIPT = b"console.log('kondiciogram');\n" * 200
TEXT = "Kondiciogram sa načítava…\n".encode()


def request(url, path, accept=None, method="GET", headers=None):
    """(status, headers as a dict of lower-case names, body) of one request, with exactly the headers given."""
    host, port = url.split("//", 1)[1].rstrip("/").split(":")
    connection = http.client.HTTPConnection(host, int(port), timeout=10)
    try:
        connection.putrequest(method, path, skip_accept_encoding=True)
        if accept is not None:
            connection.putheader("Accept-Encoding", accept)
        for name, value in (headers or {}).items():
            connection.putheader(name, value)
        connection.endheaders()
        response = connection.getresponse()
        return response.status, {name.lower(): value for name, value in response.getheaders()}, response.read()
    finally:
        connection.close()


class StaticServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not shutil.which("brotli"):
            raise RuntimeError("no brotli (scripts/install-deps.sh check installs it)")
        cls.work = tempfile.mkdtemp()
        cls.site = os.path.join(cls.work, "site")
        os.makedirs(os.path.join(cls.site, "sub"))
        cls.files = {"program.wasm": WASM, "program.js": SCRIPT, "sub/text.txt": TEXT,
                     "index.html": b"<!DOCTYPE html><title>Kondiciogram</title>\n" * 50}
        for name, data in cls.files.items():
            with open(os.path.join(cls.site, name), "wb") as file:
                file.write(data)
        cls.copies = {}
        for name in ("program.wasm", "program.js", "index.html"):
            cls.copies[(name, "gzip")] = gzip.compress(cls.files[name], 9, mtime=0)
            with open(os.path.join(cls.site, name + ".gz"), "wb") as file:
                file.write(cls.copies[(name, "gzip")])
        for name in ("program.wasm", "index.html"):
            subprocess.run(["brotli", "-q", "11", "-k", os.path.join(cls.site, name)], check=True)
            with open(os.path.join(cls.site, name + ".br"), "rb") as file:
                cls.copies[(name, "br")] = file.read()
        cls.server = browser.Server(cls.site, cls.work).start()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_encoding(self):
        # (path, Accept-Encoding (None: no header), the encoding sent (None: the file itself), its type)
        cases = [
            ("/program.wasm", "br", "br", "application/wasm"),
            ("/program.wasm", "gzip, deflate, br, zstd", "br", "application/wasm"),
            ("/program.wasm", "gzip", "gzip", "application/wasm"),
            ("/program.wasm", "br;q=0, gzip;q=0.5", "gzip", "application/wasm"),
            ("/program.wasm", "BR;Q=1.0", "br", "application/wasm"),
            ("/program.wasm", "*", "br", "application/wasm"),
            ("/program.wasm", "*, br;q=0", "gzip", "application/wasm"),
            ("/program.wasm", "identity", None, "application/wasm"),
            ("/program.wasm", "", None, "application/wasm"),
            ("/program.wasm", None, None, "application/wasm"),
            ("/program.wasm", "br;q=0, gzip;q=0", None, "application/wasm"),
            ("/program.wasm?v=0123abcd", "br", "br", "application/wasm"),
            ("/program.js", "br, gzip", "gzip", "text/javascript"),
            ("/program.js", "br", None, "text/javascript"),
            ("/", "gzip, br", "br", "text/html; charset=utf-8"),
            ("/sub/text.txt", "gzip, br", None, "text/plain; charset=utf-8"),
        ]
        for path, accept, encoding, kind in cases:
            with self.subTest(path=path, accept=accept):
                status, headers, body = request(self.server.url, path, accept)
                self.assertEqual(status, 200)
                self.assertEqual(headers["content-type"], kind)
                self.assertEqual(headers.get("content-encoding"), encoding)
                name = path.split("?")[0].lstrip("/") or "index.html"
                expected = self.copies[(name, encoding)] if encoding else self.files[name]
                self.assertEqual(body, expected)
                self.assertEqual(int(headers["content-length"]), len(expected))
                has_copies = any(key[0] == name for key in self.copies)
                self.assertEqual(headers.get("vary"), "Accept-Encoding" if has_copies else None)
                self.assertEqual(headers.get("cache-control"), "no-cache")

    def test_head_and_not_modified(self):
        status, headers, body = request(self.server.url, "/program.wasm", "br", method="HEAD")
        self.assertEqual((status, headers.get("content-encoding"), body), (200, "br", b""))
        self.assertEqual(int(headers["content-length"]), len(self.copies[("program.wasm", "br")]))
        status, again, body = request(self.server.url, "/program.wasm", "br",
                                      headers={"If-Modified-Since": headers["last-modified"]})
        self.assertEqual((status, body), (304, b""))
        self.assertEqual(again.get("vary"), "Accept-Encoding")

    def test_outside_and_missing(self):
        for path in ("/../" + os.path.basename(self.work) + "/site/program.wasm", "/nothing.wasm", "/sub/nothing"):
            with self.subTest(path=path):
                self.assertEqual(request(self.server.url, path, "br")[0], 404)

    def test_log(self):
        request(self.server.url, "/program.wasm?v=logged", "gzip")
        logged = [line for line in self.server.requests() if line[0] == "GET /program.wasm?v=logged HTTP/1.1"]
        self.assertEqual(logged, [("GET /program.wasm?v=logged HTTP/1.1", "200",
                                   len(self.copies[("program.wasm", "gzip")]), "gzip")])

    def test_stopped_server_answers_nothing(self):
        server = browser.Server(self.site, self.work).start()
        port = server.port
        try:
            self.assertEqual(request(server.url, "/sub/text.txt")[0], 200)
            server.stop()
            with socket.socket() as probe:
                self.assertNotEqual(probe.connect_ex(("127.0.0.1", port)), 0)
            server.start()
            self.assertEqual(server.port, port)
            self.assertEqual(request(server.url, "/sub/text.txt")[2], TEXT)
        finally:
            server.stop()


if __name__ == "__main__":
    unittest.main()
