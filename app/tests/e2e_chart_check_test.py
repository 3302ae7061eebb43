# The chart check of the roads on screenshots made to be right or wrong: it passes only the chart drawn at the
# screen's density, in its place, and finds the time shown among the calculation's seconds.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: e2e_chart_check_test.py CHART_CHECK
# The pictures are the check's own: the chart it expects, written for a blank screenshot, then set into a screenshot
# as a window would show it, or blown up, smoothed or moved as a window must not. ImageMagick puts them together.
import calendar
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from road import steps

# The seconds of a day's start in the check's time zone, which the chart at 00:00:00 shows.
TIMEZONE = "UTC"
MIDNIGHT = calendar.timegm((2026, 3, 1, 0, 0, 0))
# The window's client area and where the chart lies in it, at scale 1.
CLIENT = (667, 540)
ORIGIN = (16, 8)

CHART_CHECK = None


def device(values, scale):
    return tuple(int(value * scale + 0.5) for value in values)


class ChartCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp()
        cls.env = dict(os.environ, QT_QPA_PLATFORM="offscreen", TZ=TIMEZONE, LANG="C.UTF-8")
        cls.env.pop("LC_ALL", None)
        # The chart at 00:00:00 at each scale, as the check expects it.
        cls.charts = {scale: cls.expected(scale) for scale in (1, 1.5, 2)}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    @classmethod
    def path(cls, name):
        return os.path.join(cls.work, name)

    @classmethod
    def run_check(cls, shot, *options, scale=1):
        result = subprocess.run([CHART_CHECK, "--scale", f"{scale:g}", *options, shot, cls.path("expected.png"),
                                 cls.path("diff.png"), *steps.WORKED_EXAMPLE], env=cls.env,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120, check=False)
        return result.returncode, result.stdout + result.stderr

    @classmethod
    def expected(cls, scale):
        blank = cls.path(f"blank-{scale:g}.png")
        subprocess.run(["convert", "-size", "x".join(map(str, device(CLIENT, scale))), "xc:white", blank], check=True)
        code, log = cls.run_check(blank, scale=scale)
        if code != 1:
            raise AssertionError(f"a blank screenshot at scale {scale:g} did not fail: {log}")
        chart = cls.path(f"chart-{scale:g}.png")
        os.replace(cls.path("expected.png"), chart)
        return chart

    def screenshot(self, name, picture, at, scale, *effects):
        """A client area at scale with picture set in at at, after ImageMagick's effects on it."""
        shot = self.path(f"{name}.png")
        subprocess.run(["convert", "-size", "x".join(map(str, device(CLIENT, scale))), "xc:#efefef", "(", picture,
                        *effects, ")", "-geometry", f"+{at[0]}+{at[1]}", "-composite", shot], check=True)
        return shot

    def test_screenshots(self):
        # name, scale, picture of that scale, where it is set, ImageMagick's effects, the check's exit code
        cases = [
            ("the chart at 1", 1, 1, ORIGIN, (), 0),
            ("the chart drawn at 1.5", 1.5, 1.5, (24, 12), (), 0),
            ("the chart drawn at 2", 2, 2, (32, 16), (), 0),
            ("the 640 x 480 chart blown up to 1.5", 1.5, 1, (24, 12), ("-filter", "point", "-resize", "150%"), 1),
            ("the 640 x 480 chart blown up into 2 x 2 blocks", 2, 1, (32, 16), ("-filter", "point", "-resize", "200%"),
             1),
            ("the chart at 1.5 smoothed", 1.5, 1.5, (24, 12), ("-blur", "0x0.6"), 1),
            ("the chart at 1.5 one device pixel right", 1.5, 1.5, (25, 12), (), 1),
            ("the chart at 2 where 1.5 is expected", 1.5, 2, (24, 12), ("-crop", "960x720+0+0"), 1),
        ]
        for name, scale, drawn, at, effects, code in cases:
            with self.subTest(name):
                shot = self.screenshot(name.replace(" ", "-"), self.charts[drawn], at, scale, *effects)
                found, log = self.run_check(shot, scale=scale)
                self.assertEqual(found, code, log)

    def test_times(self):
        # name, the first and the last second of the calculation, whether 00:00:00 is among them
        cases = [
            ("the time shown among the seconds", MIDNIGHT - 3, MIDNIGHT + 2, True),
            ("the time shown before the seconds", MIDNIGHT + 1, MIDNIGHT + 4, False),
        ]
        for name, first, last, shown in cases:
            for scale, at in ((1, ORIGIN), (1.5, (24, 12))):
                with self.subTest(f"{name}, scale {scale:g}"):
                    for left in ("saved.jpg", "saved.png"):
                        if os.path.exists(self.path(left)):
                            os.remove(self.path(left))
                    shot = self.screenshot(f"times-{scale:g}", self.charts[scale], at, scale)
                    code, log = self.run_check(shot, "--times", str(first), str(last), "--jpeg",
                                               self.path("saved.jpg"), "--picture", self.path("saved.png"),
                                               scale=scale)
                    self.assertEqual(code, 0 if shown else 1, log)
                    if not shown:
                        self.assertIn("shows none of the", log)
                        continue
                    self.assertIn("time of processing shown: 00:00:00", log)
                    # Whatever the scale, the file to compare a saved one with is the 640 x 480 chart and its JPEG.
                    facts = subprocess.run(["identify", "-format", "%m %wx%h\n", self.path("saved.png"),
                                            self.path("saved.jpg")], capture_output=True, text=True, check=True)
                    self.assertEqual(facts.stdout.split("\n")[:2], ["PNG 640x480", "JPEG 640x480"])
                    same = subprocess.run(["compare", "-metric", "AE", self.path("saved.png"), self.charts[1],
                                           "null:"], capture_output=True, text=True, check=False)
                    self.assertEqual(same.stderr.strip(), "0", "the picture is not the 640 x 480 chart shown")

    def test_bad_arguments(self):
        shot = self.charts[1]
        for options in (("--scale", "0.5"), ("--scale", "1,5"), ("--scale", "x"), ("--scale", "9"),
                        ("--jpeg", self.path("no.jpg")), ("--picture", self.path("no.png"))):
            with self.subTest(" ".join(options)):
                result = subprocess.run([CHART_CHECK, *options, shot, self.path("expected.png"), self.path("diff.png"),
                                         *steps.WORKED_EXAMPLE], env=self.env, stdin=subprocess.DEVNULL,
                                        capture_output=True, text=True, timeout=60, check=False)
                self.assertEqual(result.returncode, 2, result.stdout + result.stderr)


def main():
    global CHART_CHECK
    if len(sys.argv) < 2:
        print("usage: e2e_chart_check_test.py CHART_CHECK", file=sys.stderr)
        return 2
    CHART_CHECK = os.path.abspath(sys.argv.pop(1))
    missing = [tool for tool in ("convert", "identify", "compare") if shutil.which(tool) is None]
    if missing:
        print(f"SKIPPED: missing {', '.join(missing)} (scripts/install-deps.sh run check installs ImageMagick)")
        return 77
    return 0 if unittest.main(exit=False).result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
