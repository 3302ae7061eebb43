#!/usr/bin/env python3
# Under Wine: the Windows program's start-up and stripped size against a bare static Qt window's, as Markdown rows.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: bench-windows.py WORK PROGRAM_EXE BARE_EXE   (make bench-windows builds both and calls this)
# Both programs start in turns in one private Wine session in WORK (testing/road/wine.py), made afresh, whose
# server stays up between the runs; each is timed from its start to its window mapped. Fails where a ratio is
# above its goal.
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from road import process, wine
from road.process import RoadError

# Start-ups of each program, taken in turns, of which the median counts; the goal of both ratios.
BENCH_RUNS = 15
BENCH_GOAL = 1.10


def time_to_window(session, program):
    """Seconds from the start of program until a window of its process is mapped."""
    started_at = time.monotonic()
    started = process.start(["wine", program], session.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not process.poll(30, lambda: bool(session.desktop.windows(started.pid)), interval=0.005):
            raise RoadError(f"{program} showed no window")
        return time.monotonic() - started_at
    finally:
        process.stop(started)


def bench(session, program, bare):
    """The rows of the table; whether every ratio is within its goal."""
    sizes = []
    with tempfile.TemporaryDirectory() as folder:
        for exe in (program, bare):
            stripped = os.path.join(folder, os.path.basename(exe))
            process.run(["x86_64-w64-mingw32-strip", "-o", stripped, exe], session.env)
            sizes.append(os.path.getsize(stripped))
    # A server that stays up between the runs, so that each start-up is the program's and not Wine's. It goes
    # into the background holding what it was given as output, so it gets none; the session's stop ends it.
    subprocess.run(["wineserver", "-p"], env=session.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60, check=True)
    times = {program: [], bare: []}
    for _ in range(BENCH_RUNS):
        for exe in (program, bare):
            times[exe].append(time_to_window(session, exe))
    medians = [statistics.median(times[exe]) for exe in (program, bare)]
    rows = [(f"start-up to the window mapped, median of {BENCH_RUNS} in turns (ms)",
             f"{medians[0] * 1000:.0f}", f"{medians[1] * 1000:.0f}", medians[0] / medians[1]),
            ("size, stripped (MB)", f"{sizes[0] / 1e6:.1f}", f"{sizes[1] / 1e6:.1f}", sizes[0] / sizes[1])]
    print("| Windows, under Wine | kondiciogram.exe | bare Qt window | ratio | goal |")
    print("|---|---:|---:|---:|---:|")
    for what, mine, floor, ratio in rows:
        print(f"| {what} | {mine} | {floor} | {ratio:.2f} | ≤ {BENCH_GOAL:.2f} |", flush=True)
    return all(ratio <= BENCH_GOAL for *_, ratio in rows)


def main():
    if len(sys.argv) != 4:
        print(f"usage: {sys.argv[0]} WORK PROGRAM_EXE BARE_EXE", file=sys.stderr)
        return 2
    work, program, bare = (os.path.abspath(argument) for argument in sys.argv[1:])
    shutil.rmtree(work, ignore_errors=True)

    def body():
        with wine.Session(work) as session:
            if not bench(session, program, bare):
                raise RoadError(f"a ratio is above {BENCH_GOAL:.2f}")

    return wine.outcome(body)


if __name__ == "__main__":
    sys.exit(main())
