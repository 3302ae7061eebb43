#!/usr/bin/env python3
# The Windows checks' private Wine sessions as CTest fixtures, and the emulator that runs a cross-built test in one.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: wine-session.py start FOLDER [--window-manager] [--lang LOCALE] [--cups CUPS_DIR] [--dpi DPI]
#        wine-session.py stop FOLDER
#        wine-session.py run [--outside FOLDER] PROGRAM [ARGUMENT...]
# start, a fixture's set-up, makes a fresh session in FOLDER (testing/road/wine.py) and leaves its X server and
# window manager running, their output in files so that CTest does not wait on them; it exits 77 where Wine is
# missing; --dpi gives its Windows a DPI other than 96, its screen a high-density one. stop, the fixture's clean-up, ends Wine's processes of the prefix and then the ones start recorded, by
# their ids, and waits for each. run is the Windows test build's CMAKE_CROSSCOMPILING_EMULATOR: PROGRAM under Wine
# in the session that KONDICIOGRAM_WINE_SESSION names, which kondiciogram_add_test gives every test of that build;
# outside a test (GoogleTest's list of cases, which CTest reads as it starts, or a program run by hand) in a session
# of its own in the --outside FOLDER around that one command, one command at a time, its prefix made once and kept.
import argparse
import fcntl
import os
import select
import subprocess
import sys

# As the emulator it runs where no PYTHONPATH names the road driver, and it writes no byte code into the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))

from road import process, wine  # noqa: E402 pylint: disable=wrong-import-position
from road.process import RoadError  # noqa: E402 pylint: disable=wrong-import-position


def relay(argv, env):
    """Runs argv, copying its output as it comes; done once argv has ended, even where a process that Wine started
    from it (its server, its services) still holds the output open."""
    child = process.start(argv, env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    streams = {child.stdout.fileno(): sys.stdout.buffer, child.stderr.fileno(): sys.stderr.buffer}
    try:
        while streams:
            ready, _, _ = select.select(list(streams), [], [], 0.1)
            for descriptor in ready:
                data = os.read(descriptor, 65536)
                if data:
                    streams[descriptor].write(data)
                    streams[descriptor].flush()
                else:
                    del streams[descriptor]
            if not ready and child.poll() is not None:
                break
        return child.wait()
    finally:
        process.stop(child)
        child.stdout.close()
        child.stderr.close()


def run(argv, outside):
    if os.environ.get(wine.SESSION_VARIABLE):
        return wine.in_session(lambda session: relay(["wine", *argv], session.env))
    if not outside:
        raise RoadError(f"not in a test ({wine.SESSION_VARIABLE} is not set) and no --outside folder given")
    os.makedirs(outside, exist_ok=True)
    with open(os.path.join(outside, "lock"), "w", encoding="utf-8") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        session = wine.Session(outside)
        try:
            session.start(keep_prefix=True)
            return relay(["wine", *argv], session.env)
        finally:
            session.stop()


def start(arguments):
    folder = os.path.abspath(arguments.folder)
    # What an earlier run left there, passed, failed or interrupted, is stopped before its folder goes whole: the
    # session starts from nothing of it.
    wine.end(folder)
    wine.remove_tree(folder)
    cups = os.path.abspath(arguments.cups) if arguments.cups else None
    session = wine.Session(folder, window_manager=arguments.window_manager, lang=arguments.lang, cups_dir=cups,
                           dpi=arguments.dpi)
    session.start(record=True)
    print(f"wine-session: {folder} on {session.desktop.kind} at {session.desktop.display}, LANG "
          f"{session.env['LANG']}, Windows DPI {session.dpi}, print scheduler {session.env['CUPS_SERVER']}; left running: Xvfb "
          f"{session.desktop.xvfb.pid}" + (f", openbox {session.desktop.server.pid}" if session.desktop.server else ""),
          flush=True)


def stop(arguments):
    stopped = wine.end(os.path.abspath(arguments.folder))
    print(f"wine-session: stopped {', '.join(stopped) if stopped else 'nothing: no session was up'}", flush=True)


def main():
    parser = argparse.ArgumentParser(description="the Windows checks' Wine sessions")
    sub = parser.add_subparsers(dest="name", required=True)
    starting = sub.add_parser("start")
    starting.add_argument("folder")
    starting.add_argument("--window-manager", action="store_true")
    starting.add_argument("--lang")
    starting.add_argument("--cups")
    starting.add_argument("--dpi", type=int, default=wine.BASE_DPI)
    starting.set_defaults(step=start)
    stopping = sub.add_parser("stop")
    stopping.add_argument("folder")
    stopping.set_defaults(step=stop)
    running = sub.add_parser("run")
    running.add_argument("--outside")
    running.add_argument("command", nargs=argparse.REMAINDER)
    running.set_defaults(step=lambda arguments: run(arguments.command,
                                                      arguments.outside and os.path.abspath(arguments.outside)))
    arguments = parser.parse_args()
    if arguments.name == "run" and not arguments.command:
        parser.error("run needs a program")
    return wine.outcome(lambda: arguments.step(arguments))


if __name__ == "__main__":
    sys.exit(main())
