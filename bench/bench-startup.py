# Start-up of the program against the bare Qt window under a private Xvfb: time to the mapped window and peak RSS.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: bench-startup.py [--quick | --runs N] [--scale FACTOR] WAIT_MAPPED PROGRAM BARE_PROGRAM
# Runs both programs N times (default 15, --quick: once, no warm-up) in alternating order after one
# uncounted warm-up run of each, both with Qt's scale factor FACTOR (1 by default), and prints for each
# "startup NAME MEDIAN_MAP_MS MEDIAN_PEAK_RSS_KB MEDIAN_CPU_MS RUNS" (CPU: user and system, the whole run).
# The desktop is the road driver's; every wait is bounded and it is stopped by its process ids.
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

from road import process
from road.desktop import XvfbDesktop
from road.process import TITLE

# Long enough after the map for the first frame to be painted, so that the peak includes it.
SETTLE_MS = 300


def main():
    parser = argparse.ArgumentParser(description="start-up of the program against the bare Qt window")
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--quick", action="store_true", help="one run each, no warm-up")
    group.add_argument("--runs", type=int, default=15)
    parser.add_argument("--scale", type=float, default=1, help="Qt's scale factor for both programs")
    parser.add_argument("wait_mapped")
    parser.add_argument("program")
    parser.add_argument("bare")
    arguments = parser.parse_args()
    runs, warmup = (1, 0) if arguments.quick else (arguments.runs, 1)
    process.exit_on_signals()

    with tempfile.TemporaryDirectory() as work:
        os.chmod(work, 0o700)
        # wait_mapped watches the X server, so the desktop is the bare one.
        try:
            desktop = XvfbDesktop(work).start()
        except process.RoadError as error:
            print(f"desktop: {error}", file=sys.stderr)
            return 1
        try:
            results = {"program": [], "bare": []}

            env = dict(desktop.program_env)
            if arguments.scale != 1:
                env["QT_SCALE_FACTOR"] = f"{arguments.scale:g}"

            def one(name, path):
                """One run: MAP_MS PEAK_RSS_KB CPU_MS."""
                result = subprocess.run([arguments.wait_mapped, TITLE, str(SETTLE_MS), path], env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                        text=True, timeout=60, check=False)
                if result.returncode != 0:
                    sys.stderr.write(result.stderr)
                    raise process.RoadError(f"{name}: no mapped window")
                if name in results:
                    results[name].append([float(value) for value in result.stdout.split()[:3]])

            for _ in range(warmup):
                one("warmup", arguments.program)
                one("warmup", arguments.bare)
            for run in range(1, runs + 1):
                # Alternating order, so that neither program always runs right after the other.
                order = [("program", arguments.program), ("bare", arguments.bare)]
                for name, path in order if run % 2 else reversed(order):
                    one(name, path)
        except (process.RoadError, subprocess.TimeoutExpired) as error:
            print(error, file=sys.stderr)
            return 1
        finally:
            desktop.stop()
    for name, rows in results.items():
        medians = [statistics.median(column) for column in zip(*rows)]
        print("startup", name, *(f"{value:g}" for value in medians), len(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
