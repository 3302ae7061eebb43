# Processes of the roads: started with a known id, stopped by that id and waited for, and bounded polls.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import shutil
import signal
import subprocess
import sys
import time

# The window's title, as the program sets it.
TITLE = "x" * 50


class Findings:
    """What a check found wrong, each said as it is found, so that one run reports every finding."""

    def __init__(self):
        self.failures = []

    def check(self, condition, what):
        if not condition:
            self.failures.append(what)
            print("FAIL:", what, flush=True)
        return condition


class RoadError(Exception):
    """A road cannot go on; the message says what was wanted and what was found."""


class Skip(Exception):
    """This machine cannot run the road at all; the message says why."""


# The bounds of the roads' waits, in seconds, long enough for a two-core machine that a whole test run loads: a wait
# ends as soon as its condition holds, so only a failing one waits its bound out. A bound is a time, not a number of
# tries, since each try itself takes longer the more the machine is loaded.
# The desktop's answer to a key: the keyboard moved, a dialog shown or gone, a file written, a picture drawn.
SETTLE_SECONDS = 30
# A program's first window, a server ready, a job through the print scheduler: start-up under Wine takes longest.
START_SECONDS = 120


def poll(seconds, condition, interval=0.1):
    """Runs condition every interval seconds until it holds, for at most seconds."""
    deadline = time.monotonic() + seconds
    while True:
        if condition():
            return True
        if time.monotonic() >= deadline:
            return False
        time.sleep(interval)


def missing_tools(tools, env=None):
    path = (env or os.environ).get("PATH", os.defpath)
    return [tool for tool in tools if shutil.which(tool, path=path) is None]


def require_tools(tools, env=None):
    missing = missing_tools(tools, env)
    if missing:
        raise RoadError(f"missing {', '.join(missing)} (scripts/install-deps.sh installs it)")


def start(argv, env, **options):
    """Starts argv; the caller stops it with stop()."""
    options.setdefault("stdin", subprocess.DEVNULL)
    return subprocess.Popen(argv, env=env, **options)


def alive(process):
    return process is not None and process.poll() is None


def stop(process, seconds=5.0):
    """TERM, a bounded wait, then KILL; always waited for, so that nothing is left behind."""
    if process is None or process.returncode is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def stat_fields(pid):
    """The fields of /proc/PID/stat after the name in parentheses, which may hold spaces: the state first (field 3
    of proc(5)), then on to the start time at index 19; None where the process has gone."""
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8", errors="replace") as file:
            return file.read().rpartition(")")[2].split()
    except OSError:
        return None


def run(argv, env, timeout=30, check=True, **options):
    """A short command whose output the caller wants: its stdout, or None where it failed and check is off."""
    try:
        result = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=timeout, **options)
    except subprocess.TimeoutExpired as error:
        if check:
            raise RoadError(f"{argv[0]} took more than {timeout} s") from error
        return None
    if result.returncode != 0:
        if check:
            raise RoadError(f"{' '.join(argv)} failed ({result.returncode}): {result.stderr.strip()[:300]}")
        return None
    return result.stdout


def compile_locale(name, folder, env=None):
    """Compiles the C library's locale name.UTF-8 into folder, for LOCPATH, so that neither root nor the machine's
    list of locales is needed. localedef warns on some locales' sources and still writes the locale (exit 1); on an
    error (exit 4) it may leave the locale's folder empty, so what counts is the status and the locale's files."""
    os.makedirs(folder, exist_ok=True)
    target = os.path.join(folder, f"{name}.UTF-8")
    try:
        result = subprocess.run(["localedef", "-i", name, "-f", "UTF-8", target], env=env, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=120, check=False)
    except subprocess.TimeoutExpired as error:
        raise RoadError(f"localedef took more than 120 s for {name}.UTF-8") from error
    if result.returncode not in (0, 1) or not os.path.isfile(os.path.join(target, "LC_CTYPE")):
        raise RoadError(f"localedef could not compile {name}.UTF-8: {result.stderr.strip()[:300]}")


def exit_on_signals():
    """TERM and INT end the road through its cleanup, so that what it started is stopped."""
    for number in (signal.SIGTERM, signal.SIGINT):
        signal.signal(number, lambda *_: sys.exit(1))
