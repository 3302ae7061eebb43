# Fails, naming each, while a process whose executable is a program of the build folder is still running.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: leftover-processes.py BUILD_DIR
# Runs after the tests: whatever they started must have been stopped by them. It kills nothing, so that a leak
# is fixed in the test that starts it. Processes of other users, whose executable cannot be read, are not ours.
import os
import sys

DELETED = " (deleted)"


def leftovers(build):
    build = os.path.realpath(build) + os.sep
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            executable = os.readlink(f"/proc/{pid}/exe")
            with open(f"/proc/{pid}/cmdline", "rb") as file:
                command = file.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            continue
        # A program rebuilt while it runs is still the build's.
        if executable.endswith(DELETED):
            executable = executable[:-len(DELETED)]
        if executable.startswith(build) and int(pid) != os.getpid():
            found.append((int(pid), executable, command))
    return sorted(found)


def main():
    if len(sys.argv) != 2:
        print(f"usage: {sys.argv[0]} BUILD_DIR", file=sys.stderr)
        return 2
    found = leftovers(sys.argv[1])
    for pid, executable, command in found:
        print(f"left running: process {pid}, {executable}: {command}", file=sys.stderr)
    if found:
        print(f"FAILED: {len(found)} process(es) of {sys.argv[1]} still running after the tests", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
