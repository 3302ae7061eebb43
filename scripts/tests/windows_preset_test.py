#!/usr/bin/env python3
# The windows preset alone on a build folder that names no usable static Qt: it stops at once and says what to run.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
COMPILER = "x86_64-w64-mingw32-g++-posix"


def configure(build, *options):
    # Nothing of a wrapper's: the preset and the build folder's cache are all it has.
    environment = {name: value for name, value in os.environ.items() if not name.startswith("KONDICIOGRAM_")}
    return subprocess.run(["cmake", "-S", TOP, "--preset", "windows", "-B", build, *options], env=environment,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, check=False)


class WindowsPresetTest(unittest.TestCase):
    def test_cases(self):
        # (the case, the cache variables given, what the message names)
        cases = (
            ("a new folder", {}, "KONDICIOGRAM_QT_PREFIX"),
            ("a Qt prefix that is gone", {"KONDICIOGRAM_QT_PREFIX": "/nonexistent/qt"}, "/nonexistent/qt"),
            ("a libjpeg-turbo prefix that is gone", {"KONDICIOGRAM_QT_PREFIX": "{folder}",
                                                    "KONDICIOGRAM_JPEG_PREFIX": "/nonexistent/jpeg"},
             "/nonexistent/jpeg"),
        )
        for name, given, named in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                options = [f"-D{key}={value.format(folder=folder)}" for key, value in given.items()]
                result = configure(os.path.join(folder, "build"), *options)
                self.assertNotEqual(result.returncode, 0, result.stdout)
                # CMake folds the message's lines at its own width.
                message = " ".join(result.stdout.split())
                self.assertIn(named, message)
                self.assertIn("Run `make windows`", message)
                self.assertNotIn("Qt6", message)


def main():
    if shutil.which(COMPILER) is None:
        print(f"SKIPPED: no {COMPILER} (scripts/install-deps.sh windows installs MinGW-w64)")
        return 77
    return 0 if unittest.main(exit=False).result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
