# A Wine session's fixture stops exactly the processes its set-up recorded, by id, and a test joins only a whole one.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: wine_session_test.py
# Without Wine: the state file is written as the set-up writes it, naming processes that the test starts itself
# and stops after each case; the prefix it names does not exist, so no wineserver is asked.
import json
import os
import signal
import subprocess
import sys
import tempfile
import unittest

from road import process, wine
from road.process import Skip


def start(*argv):
    return subprocess.Popen(argv or ["sleep", "60"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)


def record(folder, processes, ready=True, started=None):
    """The state file of a session whose desktop is processes; started overrides the start times recorded."""
    state = {"desktop": "xvfb", "ready": ready,
             "set": {"WINEPREFIX": os.path.join(folder, "wine"), "KONDICIOGRAM_TEST_SET": "set"},
             "unset": ["KONDICIOGRAM_TEST_UNSET"],
             "processes": [{"name": os.path.basename(child.args[0]), "pid": child.pid,
                            "started": started if started is not None else wine._start_time(child.pid)}
                           for child in processes]}
    with open(os.path.join(folder, wine.STATE), "w", encoding="utf-8") as file:
        json.dump(state, file)


class End(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.children = []

    def tearDown(self):
        for child in self.children:
            process.stop(child)
            child.stdout.close()
        for name in os.listdir(self.folder):
            os.remove(os.path.join(self.folder, name))
        os.rmdir(self.folder)

    def started(self, *argv):
        child = start(*argv)
        self.children.append(child)
        return child

    def test_stops_each_recorded_process_and_forgets_the_session(self):
        children = [self.started(), self.started()]
        record(self.folder, children)
        stopped = wine.end(self.folder)
        self.assertEqual(stopped, [f"sleep {child.pid}" for child in children])
        for child in children:
            self.assertIsNone(wine._start_time(child.pid), "a recorded process still runs")
        self.assertFalse(os.path.exists(os.path.join(self.folder, wine.STATE)))
        self.assertEqual(wine.end(self.folder), [])

    def test_leaves_a_process_that_only_has_a_recorded_id(self):
        other = self.started()
        # The same id with another start time: the recorded process ended and the id went to another one.
        record(self.folder, [other], started=wine._start_time(other.pid) + 1)
        self.assertEqual(wine.end(self.folder), [])
        self.assertTrue(process.alive(other))

    def test_kills_a_process_that_ignores_term(self):
        stubborn = self.started(sys.executable, "-c", "import signal, time\n"
                                "signal.signal(signal.SIGTERM, signal.SIG_IGN)\nprint(flush=True)\ntime.sleep(60)")
        # Its line says that it ignores TERM from now on.
        stubborn.stdout.readline()
        record(self.folder, [stubborn])
        self.assertEqual(wine.end(self.folder), [f"{os.path.basename(sys.executable)} {stubborn.pid}"])
        self.assertIsNone(wine._start_time(stubborn.pid))
        self.assertEqual(stubborn.wait(timeout=5), -signal.SIGKILL)


class Attach(unittest.TestCase):
    def test_only_a_session_whose_set_up_finished_is_joined(self):
        with tempfile.TemporaryDirectory() as folder:
            with self.assertRaises(Skip):
                wine.attach(folder)
            child = start()
            child.stdout.close()
            try:
                record(folder, [child], ready=False)
                with self.assertRaises(Skip):
                    wine.attach(folder)
                record(folder, [child])
                os.environ["KONDICIOGRAM_TEST_UNSET"] = "the caller's"
                session = wine.attach(folder)
                self.assertEqual(session.env["KONDICIOGRAM_TEST_SET"], "set")
                self.assertNotIn("KONDICIOGRAM_TEST_UNSET", session.env)
                # A test lets its session go without stopping what the fixture started.
                session.stop()
                self.assertTrue(process.alive(child))
            finally:
                process.stop(child)
                os.environ.pop("KONDICIOGRAM_TEST_UNSET", None)


if __name__ == "__main__":
    unittest.main()
