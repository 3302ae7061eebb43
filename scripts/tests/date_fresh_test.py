#!/usr/bin/env python3
# date-fresh.sh on planted build folders: a new time removes the resource compiler's output of either Qt, and only it.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "date-fresh.sh")

# Qt 6.4 (the desktop's and Windows') writes them under .rcc/, Qt 6.8 (the browser's) under .qt/rcc/.
RESOURCES = ("chart/.rcc/qrc_chart_font.cpp", "app/.qt/rcc/qrc_qt_translations.cpp",
             "app/.qt/rcc/qrc_qt_translations_init.cpp")
KEPT = ("chart/.rcc/chart_font.qrc", "app/.qt/rcc/qt_translations.qrc", "app/qrc_not_generated.cpp",
        "chart/background.cpp.o")


def fresh(folder, epoch):
    subprocess.run(["bash", SCRIPT, folder], check=True, env=dict(os.environ, SOURCE_DATE_EPOCH=str(epoch)))


def plant(folder):
    for name in RESOURCES + KEPT:
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        open(path, "w").close()


def present(folder):
    return {name for name in RESOURCES + KEPT if os.path.exists(os.path.join(folder, name))}


class DateFreshTest(unittest.TestCase):
    def test_cases(self):
        # (the time the folder was last built with, None where it has no record of one, the build's time, what is left)
        cases = (
            ("no record of a time", None, 100, set(KEPT)),
            ("same time", 100, 100, set(RESOURCES + KEPT)),
            ("new commit", 100, 200, set(KEPT)),
        )
        for name, before, now, left in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                if before is not None:
                    fresh(folder, before)
                plant(folder)
                fresh(folder, now)
                self.assertEqual(present(folder), left)
                with open(os.path.join(folder, "source-date-epoch")) as stamp:
                    self.assertEqual(stamp.read().strip(), str(now))


if __name__ == "__main__":
    unittest.main()
