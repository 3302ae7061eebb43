# A private X display that no client can reach, or one lost under the window manager, is left for a fresh one.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# A stand-in Xvfb reports a display that nothing serves, as when another server that is stopping has taken the
# new one's socket with it, for its first calls; a stand-in openbox finds its display gone, as when that happens
# after the first client got through. The desktop tries a bounded number of times, stops every server it gave up
# on, and fails at once where the display works and what runs on it does not.
import os
import shutil
import signal
import subprocess
import tempfile
import unittest

from road import desktop as desktops
from road import process
from road.process import RoadError

FAKE_XVFB = """#!/bin/sh
count=$(($(cat "$FAKE_STATE/count" 2>/dev/null || echo 0) + 1))
echo "$count" >"$FAKE_STATE/count"
if [ "$count" -le "$FAKE_BROKEN" ]; then
  echo "$$" >"$FAKE_STATE/pid.$count"
  previous=
  for argument in "$@"; do
    [ "$previous" = -displayfd ] && fd=$argument
    previous=$argument
  done
  eval "echo \\"\\$FAKE_DEAD_DISPLAY\\" >&$fd"
  exec sleep 600
fi
echo "$$" >"$FAKE_STATE/serving"
exec "$REAL_XVFB" "$@"
"""

FAKE_OPENBOX = """#!/bin/sh
count=$(($(cat "$FAKE_STATE/openbox" 2>/dev/null || echo 0) + 1))
echo "$count" >"$FAKE_STATE/openbox"
if [ "$count" -le "$FAKE_LOST" ]; then
  # The server of this display goes away.
  [ -n "$FAKE_KILL" ] && kill "$(cat "$FAKE_STATE/serving")"
  echo "Openbox-Message: Failed to open the display from the DISPLAY environment variable."
  exit 1
fi
exec "$REAL_OPENBOX" "$@"
"""


def free_display():
    """A display number no server has: no lock, no socket, and no client gets through."""
    for number in range(900, 1000):
        if not os.path.exists(f"/tmp/.X{number}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{number}") \
                and subprocess.run(["xdpyinfo", "-display", f":{number}"], capture_output=True,
                                   timeout=10, check=False).returncode != 0:
            return number
    raise RuntimeError("no free display number for the stand-in")


class DesktopRetry(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        missing = process.missing_tools(("Xvfb", "xdpyinfo", "xprop", "openbox", "xdotool"))
        if missing:
            raise RuntimeError(f"missing {', '.join(missing)}")
        cls.dead = free_display()

    def setUp(self):
        self.folder = tempfile.mkdtemp()
        os.chmod(self.folder, 0o700)
        self.state = os.path.join(self.folder, "state")
        bin_dir = os.path.join(self.folder, "bin")
        os.makedirs(self.state)
        os.makedirs(bin_dir)
        for name, script in (("Xvfb", FAKE_XVFB), ("openbox", FAKE_OPENBOX)):
            path = os.path.join(bin_dir, name)
            with open(path, "w", encoding="utf-8") as file:
                file.write(script)
            os.chmod(path, 0o755)
        self.env = dict(os.environ, PATH=f"{bin_dir}:{os.environ['PATH']}", REAL_XVFB=shutil.which("Xvfb"),
                        REAL_OPENBOX=shutil.which("openbox"), FAKE_STATE=self.state,
                        FAKE_DEAD_DISPLAY=str(self.dead), FAKE_BROKEN="0", FAKE_LOST="0", FAKE_KILL="")
        self.messages = []
        self.desktop = None

    def tearDown(self):
        if self.desktop:
            self.desktop.stop()
        for pid in self.broken_pids():
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.folder, ignore_errors=True)

    def broken_pids(self):
        return [int(open(os.path.join(self.state, name), encoding="ascii").read())
                for name in os.listdir(self.state) if name.startswith("pid.")]

    def count(self, name="count"):
        with open(os.path.join(self.state, name), encoding="ascii") as file:
            return int(file.read())

    def start(self, kind, **fakes):
        self.env.update(fakes)
        self.desktop = desktops.DESKTOPS[kind](os.path.join(self.folder, kind), base_env=self.env,
                                               log=self.messages.append)
        os.makedirs(self.desktop.work)
        return self.desktop.start()

    def assert_logged(self, text):
        self.assertTrue(any(text in message for message in self.messages), f"{text!r} not in {self.messages}")

    def assert_given_up_stopped(self):
        """No server the start gave up on may be left running."""
        for pid in self.broken_pids():
            self.assertFalse(os.path.exists(f"/proc/{pid}") and open(f"/proc/{pid}/stat").read().split()[2] != "Z",
                             f"the server {pid} on the unreachable display still runs")

    def test_one_unreachable_display_is_left_for_the_next(self):
        desktop = self.start("xvfb", FAKE_BROKEN="1")
        self.assertNotEqual(desktop.display, f":{self.dead}")
        self.assertIsNotNone(process.run(["xdpyinfo"], desktop.env, check=False),
                             f"no client can connect to the display given, {desktop.display}")
        self.assert_logged(f"no client can connect to Xvfb's display :{self.dead}")
        self.assertEqual(self.count(), 2)
        desktop.stop()
        self.assert_given_up_stopped()

    def test_no_reachable_display_fails_after_the_bounded_attempts(self):
        with self.assertRaisesRegex(RoadError, "gave no display a client can connect to"):
            self.start("xvfb", FAKE_BROKEN="99")
        self.assertEqual(self.count(), desktops.ATTEMPTS)
        self.assert_given_up_stopped()

    def test_a_display_lost_under_the_window_manager_means_a_fresh_desktop(self):
        desktop = self.start("openbox", FAKE_LOST="1", FAKE_KILL="1")
        self.assert_logged("attempt 1: openbox lost its display")
        self.assertIn("window id", process.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], desktop.env,
                                               check=False) or "", f"no openbox on {desktop.display}")
        self.assertEqual(self.count(), 2)

    def test_a_window_manager_failing_on_a_working_display_fails_at_once(self):
        with self.assertRaisesRegex(RoadError, "openbox did not start"):
            self.start("openbox", FAKE_LOST="99")
        self.assertEqual(self.count(), 1)


if __name__ == "__main__":
    unittest.main(verbosity=2)
