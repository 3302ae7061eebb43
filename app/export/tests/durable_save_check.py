# The save's system calls, seen by strace: their order, and what is left when the process dies at each one.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: durable_save_check.py order|crashes|folder-sync SAVE_CHART_ONCE WORK_DIR
#   order    traces a save to a new name and over an existing file and checks, on the target's folder: the
#            data written, exactly one fsync or fdatasync of it, then the call that gives the target its
#            name (linkat or a rename), then one fsync of the folder, and no other sync at all.
#   crashes  kills the process with SIGKILL at every system call from the first write of the data to the
#            folder's sync, for a new name and for an existing file; after each death the target is missing
#            or the old file, or the whole new file, never partial or empty, and the next save works. Prints
#            the table of what is left beside the target.
#   folder-sync  makes the folder's sync fail: with EINVAL (a file system that cannot sync folders) the save
#            succeeds without a word; with EIO it reports that the chart may be lost after a power cut. Either
#            way the target is the whole new file with nothing left beside it.
# The in-place overwrite of a file in a folder that may not be written is not atomic, says so, and is not
# checked here. Exits 77 (skip) without strace.
import errno
import os
import re
import shutil
import subprocess
import sys

from road import process

MODE, TOOL, WORK = sys.argv[1], os.path.realpath(sys.argv[2]), sys.argv[3]
OLD = b"the user's earlier file"
SYNCS = ("fsync", "fdatasync", "sync_file_range", "syncfs", "sync")
LINE = re.compile(r"^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+|\?)")

if shutil.which("strace") is None:
    print("SKIPPED: durable_save_check: strace is not installed", file=sys.stderr)
    sys.exit(77)

FINDINGS = process.Findings()
failures = FINDINGS.failures
check = FINDINGS.check

def prepare(scenario):
    folder = os.path.join(WORK, scenario)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    target = os.path.join(folder, "chart.jpg")
    if scenario == "existing":
        with open(target, "wb") as file:
            file.write(OLD)
    return folder, target


def trace(target, *strace_options):
    log = os.path.join(WORK, "strace.log")
    # The leak checker of a sanitized build cannot run under ptrace; its other checks still do.
    environment = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
    # Without address space randomisation the process makes the same calls in the same number every run, so
    # that a count taken from one run names the same call in the next, sanitized builds included.
    result = subprocess.run(["setarch", "-R", "strace", "-f", "-y", "-qq", "-o", log, *strace_options, TOOL, target],
                            capture_output=True, timeout=60, env=environment)
    with open(log, encoding="utf-8", errors="replace") as file:
        calls = []
        for line in file:
            match = LINE.match(line)
            if match:
                calls.append((match.group(2), match.group(3), match.group(4)))
    return result, calls


def fd_of(argument):
    """The descriptor number of an argument strace printed as N</path>."""
    match = re.match(r"\s*(\d+)<", argument)
    return int(match.group(1)) if match else None


def save_window(calls, folder):
    """Indexes of the save's calls: the first write of the data up to the folder's sync, and who is who."""
    folder_fds = {int(ret) for name, args, ret in calls
                  if name in ("openat", "open") and "O_DIRECTORY" in args and f'"{folder}"' in args and ret.isdigit()}
    data_fds = {int(ret) for name, args, ret in calls
                if name == "openat" and ("O_TMPFILE" in args or "O_CREAT" in args) and ret.isdigit()
                and fd_of(args) in folder_fds}
    # The in-place write opens the target itself.
    data_fds |= {int(ret) for name, args, ret in calls
                 if name == "openat" and f'"{folder}/chart.jpg"' in args and "O_WRONLY" in args and ret.isdigit()}
    writes = [i for i, (name, args, _) in enumerate(calls) if name in ("write", "pwrite64") and fd_of(args) in data_fds]
    folder_syncs = [i for i, (name, args, _) in enumerate(calls) if name in SYNCS and fd_of(args) in folder_fds]
    return folder_fds, data_fds, writes, folder_syncs


def check_order(scenario):
    folder, target = prepare(scenario)
    result, calls = trace(target)
    if not check(result.returncode == 0, f"{scenario}: the traced save succeeds: {result.stderr.decode()}"):
        return
    folder_fds, data_fds, writes, folder_syncs = save_window(calls, folder)
    if not check(writes and folder_fds and data_fds, f"{scenario}: the save's folder, file and writes are found"):
        return
    syncs = [(i, name, args) for i, (name, args, _) in enumerate(calls) if name in SYNCS]
    data_syncs = [i for i, name, args in syncs if fd_of(args) in data_fds]
    check(len(data_syncs) == 1, f"{scenario}: exactly one sync of the data, not {len(data_syncs)}")
    check(len(folder_syncs) == 1, f"{scenario}: exactly one sync of the folder, not {len(folder_syncs)}")
    check(len(syncs) == 2, f"{scenario}: no other sync: {[(n, a) for _, n, a in syncs]}")
    namings = [i for i, (name, args, ret) in enumerate(calls) if ret == "0" and names_target(name, args)]
    check(len(namings) == 1, f"{scenario}: one call gives the target its name, not {len(namings)}")
    if data_syncs and folder_syncs and namings:
        order = [max(writes), data_syncs[0], namings[0], folder_syncs[0]]
        check(order == sorted(order), f"{scenario}: write, data sync, naming, folder sync in this order: {order}")
        print(f"{scenario}: " + ", ".join(f"{calls[i][0]}" for i in [writes[0], data_syncs[0], namings[0], folder_syncs[0]]))
    with open(target, "rb") as file:
        check(file.read().startswith(b"\xff\xd8"), f"{scenario}: the target holds the JPEG")


def names_target(name, args):
    """True for a call that gives chart.jpg its name: a link or a rename onto it."""
    parts = [part.strip() for part in args.split(", ")]
    new_path = {"linkat": 3, "renameat": 3, "renameat2": 3, "rename": 1, "link": 1}.get(name)
    return new_path is not None and len(parts) > new_path and parts[new_path].strip('"').endswith("chart.jpg") \
        and not parts[new_path].strip('"').split("/")[-1].startswith(".")


def left_beside(folder):
    return sorted(name for name in os.listdir(folder) if name != "chart.jpg")


def reference_save(scenario):
    """A save with nothing injected: its calls, the whole file it wrote and save_window's indexes; or None."""
    folder, target = prepare(scenario)
    result, calls = trace(target)
    if not check(result.returncode == 0, f"{scenario}: the reference save succeeds"):
        return None
    with open(target, "rb") as file:
        return calls, file.read(), save_window(calls, folder)


def occurrence_of(calls, index):
    """Which call of its name calls[index] is, counted from 1 as strace's when= counts."""
    return sum(1 for call in calls[:index + 1] if call[0] == calls[index][0])


def check_folder_sync():
    for scenario in ("new", "existing"):
        reference = reference_save(scenario)
        if reference is None:
            continue
        calls, complete, (_, _, _, folder_syncs) = reference
        if not check(len(folder_syncs) == 1, f"{scenario}: the folder's sync is found"):
            continue
        name = calls[folder_syncs[0]][0]
        occurrence = occurrence_of(calls, folder_syncs[0])
        for error, silent in (("EINVAL", True), ("EIO", False)):
            what = f"{scenario}, {name} #{occurrence} of the folder answers {error}"
            folder, target = prepare(scenario)
            result, calls = trace(target, f"--inject={name}:error={error}:when={occurrence}")
            _, _, _, failed = save_window(calls, folder)
            check(len(failed) == 1 and calls[failed[0]][2] == "-1", f"{what}: the sync failed as injected")
            stderr = result.stderr.decode(errors="replace")
            if silent:
                check(result.returncode == 0 and stderr == "", f"{what}: the save is done, without a word: {stderr}")
            else:
                check(result.returncode == 1 and "napajania" in stderr and os.strerror(errno.EIO) in stderr,
                      f"{what}: the save tells that the chart may be lost after a power cut: {stderr}")
            content = open(target, "rb").read() if os.path.exists(target) else None
            check(content == complete, f"{what}: the target is the whole new file")
            check(left_beside(folder) == [], f"{what}: nothing is left beside the target: {left_beside(folder)}")
            print(f"{what}: exit code {result.returncode}, {'no message' if stderr == '' else stderr.strip()}")


def check_crashes():
    rows = []
    for scenario in ("new", "existing"):
        reference = reference_save(scenario)
        if reference is None:
            continue
        calls, complete, (folder_fds, data_fds, writes, folder_syncs) = reference
        if not check(writes and folder_syncs, f"{scenario}: the save's calls are found"):
            continue
        for index in range(writes[0], folder_syncs[-1] + 1):
            name, args, _ = calls[index]
            fd = fd_of(args)
            if name in SYNCS:
                role = f"{name} of the folder" if fd in folder_fds else f"{name} of the data"
            elif name in ("linkat", "renameat", "renameat2", "rename"):
                role = f"{name} to the target's name" if names_target(name, args) else f"{name} to a temporary name"
            else:
                role = f"{name} of the data" if fd in data_fds else name
            occurrence = occurrence_of(calls, index)
            folder, target = prepare(scenario)
            killed, _ = trace(target, f"--inject={name}:signal=SIGKILL:when={occurrence}")
            what = f"{scenario}, killed at {name} #{occurrence}"
            check(killed.returncode in (-9, 137), f"{what}: the process died by SIGKILL ({killed.returncode})")
            content = open(target, "rb").read() if os.path.exists(target) else None
            allowed = [None, complete] if scenario == "new" else [OLD, complete]
            state = ("missing" if content is None else "the old file" if content == OLD
                     else "the whole new file" if content == complete else f"BROKEN ({len(content)} bytes)")
            check(content in allowed, f"{what}: the target is {state}")
            beside = left_beside(folder)
            # The next save works whatever the crash left.
            again = subprocess.run([TOOL, target], capture_output=True, timeout=60)
            check(again.returncode == 0 and open(target, "rb").read() == complete,
                  f"{what}: the next save works: {again.stderr.decode()}")
            rows.append((scenario, role, state, ", ".join(beside) or "nothing"))
    print("| Target | Killed at | Target after the crash | Left beside it |")
    print("|---|---|---|---|")
    for scenario, name, state, beside in rows:
        print(f"| {'new name' if scenario == 'new' else 'existing file'} | `{name}` | {state} | {beside} |")


os.makedirs(WORK, exist_ok=True)
WORK = os.path.realpath(WORK)
if MODE == "order":
    check_order("new")
    check_order("existing")
elif MODE == "crashes":
    check_crashes()
elif MODE == "folder-sync":
    check_folder_sync()
else:
    print("usage: durable_save_check.py order|crashes|folder-sync SAVE_CHART_ONCE WORK_DIR", file=sys.stderr)
    sys.exit(2)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
