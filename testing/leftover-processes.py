# Fails, naming each, while a process that the tests of the build folders started is still running.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: leftover-processes.py BUILD_DIR...
# Runs after the tests: whatever they started must have been stopped by them. A process counts as theirs when its
# executable is a program of a build folder, or when its environment puts its home, its runtime folder or its Wine
# prefix inside one: the private desktops, their clients and Wine's own processes of a test's prefix. It kills
# nothing, so that a leak is fixed in the test that starts it. Processes of other users, which cannot be read, are
# not ours.
import os
import sys

DELETED = " (deleted)"
# The variables by which the tests' private sessions keep their processes inside the build folder.
PRIVATE_FOLDERS = (b"HOME", b"XDG_RUNTIME_DIR", b"WINEPREFIX")


def _inside(path, folders):
    path = os.path.realpath(path)
    return any(path == folder or path.startswith(folder + os.sep) for folder in folders)


def _why(pid, folders):
    """Why process pid is one the tests left, or None."""
    try:
        executable = os.readlink(f"/proc/{pid}/exe")
        with open(f"/proc/{pid}/environ", "rb") as file:
            environment = dict(entry.partition(b"=")[::2] for entry in file.read().split(b"\0") if b"=" in entry)
    except OSError:
        return None
    # A program rebuilt while it runs is still the build's.
    if executable.endswith(DELETED):
        executable = executable[:-len(DELETED)]
    if _inside(executable, folders):
        return executable
    for name in PRIVATE_FOLDERS:
        value = environment.get(name)
        if value and os.path.isabs(value) and _inside(os.fsdecode(value), folders):
            return f"{executable}, {name.decode()}={os.fsdecode(value)}"
    return None


def leftovers(builds):
    folders = [os.path.realpath(build) for build in builds]
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        if int(pid) in (os.getpid(), os.getppid()):
            continue
        why = _why(pid, folders)
        if why is None:
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as file:
                command = file.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            continue
        found.append((int(pid), why, command))
    return sorted(found)


def main():
    if len(sys.argv) < 2:
        print(f"usage: {sys.argv[0]} BUILD_DIR...", file=sys.stderr)
        return 2
    found = leftovers(sys.argv[1:])
    for pid, why, command in found:
        print(f"left running: process {pid}, {why}: {command}", file=sys.stderr)
    if found:
        print(f"FAILED: {len(found)} process(es) of {' '.join(sys.argv[1:])} still running after the tests",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
