#!/usr/bin/env python3
# The reproducibility check's comparison on planted builds: it passes on the same bytes and names each difference,
# and each path of the machine that an artefact or a member of its archive holds.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
import hashlib
import os
import subprocess
import sys
import tempfile
import unittest
import zipfile

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "check-reproducible.py")


def build(folder, files):
    """A folder of artefacts with its SHA256SUMS, as a make target leaves it."""
    os.makedirs(folder, exist_ok=True)
    lines = []
    for name, data in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if name.endswith(".zip"):
            with zipfile.ZipFile(path, "w") as archive:
                for member, content in data.items():
                    archive.writestr(zipfile.ZipInfo(member, (1980, 1, 1, 0, 0, 0)), content)
        else:
            with open(path, "wb") as file:
                file.write(data)
        with open(path, "rb") as file:
            lines.append(f"{hashlib.sha256(file.read()).hexdigest()}  {name}\n")
    with open(os.path.join(folder, "SHA256SUMS"), "w", encoding="utf-8") as file:
        file.writelines(lines)


class CompareTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.first = os.path.join(self.work.name, "first")
        self.second = os.path.join(self.work.name, "a", "b", "second")

    def tearDown(self):
        self.work.cleanup()

    def compare(self, *paths):
        return subprocess.run([sys.executable, "-B", SCRIPT, "--compare", self.first, self.second, "--paths", *paths],
                              capture_output=True, text=True, timeout=600, check=False)

    def test_rows(self):
        program = b"\x7fELF program"
        rows = {
            "the same bytes": ({"kondiciogram.exe": program}, {"kondiciogram.exe": program}, [], 0, []),
            "a byte differs": ({"kondiciogram.exe": program}, {"kondiciogram.exe": b"\x7fELF programm"}, [], 1,
                               ["kondiciogram.exe differs"]),
            "a file missing": ({"a.txt": b"a", "b.txt": b"b"}, {"a.txt": b"a"}, [], 1, ["other files"]),
            "the build's folder in a resource": (
                {"kondiciogram.exe": b"qrc " + b"/work/clone/build" + b" end"},
                {"kondiciogram.exe": b"qrc " + b"/work/clone/build" + b" end"}, ["/work/clone"], 1,
                ["kondiciogram.exe holds /work/clone"]),
            "a path as Windows text": (
                {"kondiciogram.exe": "C:/x".encode() + "/home/user/.cache".encode("utf-16-le")},
                {"kondiciogram.exe": "C:/x".encode() + "/home/user/.cache".encode("utf-16-le")},
                ["/home/user/.cache"], 1, ["holds /home/user/.cache"]),
            "a path inside the ZIP": (
                {"p.zip": {"p/kondiciogram.exe": b"/home/user/clone"}},
                {"p.zip": {"p/kondiciogram.exe": b"/home/user/clone"}}, ["/home/user/clone"], 1,
                ["p.zip:p/kondiciogram.exe holds /home/user/clone"]),
        }
        for row, (first, second, paths, status, messages) in rows.items():
            with self.subTest(row):
                build(self.first, first)
                build(self.second, second)
                result = self.compare(*paths)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                for message in messages:
                    self.assertIn(message, result.stderr)
                for folder in (self.first, self.second):
                    for name in os.listdir(folder):
                        path = os.path.join(folder, name)
                        if os.path.isfile(path):
                            os.remove(path)


if __name__ == "__main__":
    unittest.main()
