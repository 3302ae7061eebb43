# The check for processes the tests left: it names one by its executable or by its private folders, and only those.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "leftover-processes.py")


class LeftoverProcessesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.started = None

    def tearDown(self):
        if self.started is not None and self.started.poll() is None:
            self.started.kill()
            self.started.wait()
        shutil.rmtree(self.folder)

    def check(self):
        return subprocess.run([sys.executable, "-B", CHECK, self.folder], capture_output=True, text=True, timeout=60)

    def start(self, executable, **environment):
        env = dict(os.environ)
        for name in ("HOME", "XDG_RUNTIME_DIR", "WINEPREFIX"):
            env.pop(name, None)
        env.update(environment)
        self.started = subprocess.Popen([executable, "600"], env=env)

    def test_named_while_running_and_passes_once_stopped(self):
        inside = os.path.join(self.folder, "session")
        copy = os.path.join(self.folder, "bin", "sleep")
        os.makedirs(os.path.dirname(copy))
        shutil.copy(shutil.which("sleep"), copy)
        cases = (("a program of the folder", copy, {}),
                 ("a home inside it", "sleep", {"HOME": inside}),
                 ("a runtime folder inside it", "sleep", {"XDG_RUNTIME_DIR": inside}),
                 ("a Wine prefix inside it", "sleep", {"WINEPREFIX": inside}))
        for what, executable, environment in cases:
            with self.subTest(what):
                self.start(shutil.which(executable) or executable, **environment)
                result = self.check()
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(f"left running: process {self.started.pid},", result.stderr)
                self.started.kill()
                self.started.wait()
                result = self.check()
                self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_process_elsewhere_is_not_ours(self):
        self.start(shutil.which("sleep"), HOME=self.folder + "-beside", WINEPREFIX="relative/inside")
        result = self.check()
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
