#!/usr/bin/env python3
# Builds the artefacts a second time, elsewhere and otherwise, and fails on any byte that differs or any path of the
# machine that built them.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check-reproducible.py [--kinds package,windows,web]     the tree's artefacts against a second build
#        check-reproducible.py --compare FIRST SECOND [--paths PATH...]   two folders holding SHA256SUMS
#
# Each kind's make target (make package-only, make windows, make web) writes SHA256SUMS beside what it makes; the
# first build is the one this tree holds (made again where it is missing or stale). The second is made in a fresh clone of
# the same commit two folders deeper, a little later, with another time zone, locale, umask and number of jobs and
# SOURCE_DATE_EPOCH unset, building the artefacts only. Every file the two SHA256SUMS list must have the same
# bytes; where one differs, diffoscope's report of the difference is printed. A byte comparison cannot see a path
# that both builds share (one home, one cache), so every artefact, and what the .deb and the ZIP hold, is also
# searched for the clones' paths, HOME and the Qt caches' folder.
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# What each kind makes, and the folder of its SHA256SUMS.
KINDS = {"package": "build", "windows": "build-windows", "web": "build-web"}
TARGETS = {"package": "package-only", "windows": "windows", "web": "web"}
# Where the second build differs from the first, beyond its folder and its time.
SECOND_TIME_ZONE = "Asia/Kathmandu"
SECOND_UMASK = 0o002
SECOND_JOBS = 3
# diffoscope's report is cut to this many lines a file; the rest is in the report file.
REPORT_LINES = 200


def sums(folder):
    """{name: digest} of folder's SHA256SUMS."""
    listed = {}
    with open(os.path.join(folder, "SHA256SUMS"), encoding="utf-8") as file:
        for line in file:
            digest, _, name = line.rstrip("\n").partition("  ")
            listed[name.lstrip("*")] = digest
    return listed


def contents(path):
    """The bytes of path, and of each member where it is a .deb or a ZIP, as (where, bytes) pairs."""
    with open(path, "rb") as file:
        data = file.read()
    found = [(path, data)]
    if path.endswith(".zip"):
        with zipfile.ZipFile(path) as archive:
            found += [(f"{path}:{member}", archive.read(member)) for member in archive.namelist()]
    elif path.endswith(".deb"):
        with tempfile.TemporaryDirectory() as unpacked:
            subprocess.run(["dpkg-deb", "-x", path, unpacked], check=True)
            for folder, _, files in os.walk(unpacked):
                for name in files:
                    member = os.path.join(folder, name)
                    if os.path.isfile(member) and not os.path.islink(member):
                        with open(member, "rb") as file:
                            found.append((f"{path}:{os.path.relpath(member, unpacked)}", file.read()))
    return found


def paths_held(path, paths):
    """Which of paths the file (or its members) holds, in UTF-8 or UTF-16 as Windows programs store text."""
    held = []
    for where, data in contents(path):
        for machine_path in paths:
            for encoded in (machine_path.encode(), machine_path.encode("utf-16-le")):
                if encoded in data:
                    held.append(f"{where} holds {machine_path}")
                    break
    return held


def diffoscope(first, second, report_dir):
    """diffoscope's report of two files, cut; the whole one is left in report_dir."""
    if not shutil.which("diffoscope"):
        return "(diffoscope is not installed: scripts/install-deps.sh check installs it)"
    os.makedirs(report_dir, exist_ok=True)
    report = os.path.join(report_dir, os.path.basename(first) + ".diffoscope.txt")
    subprocess.run(["diffoscope", "--no-progress", "--text", report, first, second], stdout=subprocess.DEVNULL,
                   stderr=subprocess.STDOUT, timeout=1800, check=False)
    with open(report, encoding="utf-8", errors="replace") as file:
        lines = file.readlines()
    cut = "".join(lines[:REPORT_LINES])
    if len(lines) > REPORT_LINES:
        cut += f"... {len(lines) - REPORT_LINES} more lines in {report}\n"
    return cut


def compare(first, second, machine_paths, report_dir):
    """Every finding about the artefacts of the folders first and second; none when they are the same bytes."""
    findings = []
    listed_first, listed_second = sums(first), sums(second)
    if sorted(listed_first) != sorted(listed_second):
        findings.append(f"the builds list other files: {sorted(listed_first)} and {sorted(listed_second)}")
    for name in sorted(set(listed_first) & set(listed_second)):
        a, b = os.path.join(first, name), os.path.join(second, name)
        for path in (a, b):
            findings += paths_held(path, machine_paths)
        if listed_first[name] != listed_second[name]:
            findings.append(f"{name} differs between the two builds:\n{diffoscope(a, b, report_dir)}")
        else:
            print(f"same bytes: {name} ({listed_first[name][:16]}...)", flush=True)
    # The second build's files are what SHA256SUMS says of the first: anyone can check a download so.
    check = subprocess.run(["sha256sum", "--quiet", "-c", os.path.join(first, "SHA256SUMS")], cwd=second,
                           capture_output=True, text=True, check=False)
    if check.returncode != 0:
        findings.append(f"sha256sum -c of the first build's SHA256SUMS on the second's files:\n{check.stdout}"
                        f"{check.stderr}")
    return findings


def cache_folder():
    return os.environ.get("KONDICIOGRAM_CACHE") or os.path.join(
        os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache"), "kondiciogram")


def run(argv, cwd, env):
    print(f"check-reproducible: {' '.join(argv)} (in {cwd})", flush=True)
    subprocess.run(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL, check=True)


def second_environment():
    env = {name: value for name, value in os.environ.items()
           if name not in ("SOURCE_DATE_EPOCH", "LANG", "LC_ALL", "LANGUAGE", "TZ", "MAKEFLAGS", "MAKELEVEL")}
    locales = subprocess.run(["locale", "-a"], capture_output=True, text=True, check=False).stdout.split()
    locale = next((name for name in ("sk_SK.utf8", "de_DE.utf8", "C.utf8") if name in locales), "C")
    env.update(TZ=SECOND_TIME_ZONE, LANG=locale, LC_ALL=locale, JOBS=str(SECOND_JOBS))
    return env


def main():
    parser = argparse.ArgumentParser(description="the artefacts built twice, compared byte for byte")
    parser.add_argument("--kinds", default=",".join(KINDS))
    parser.add_argument("--compare", nargs=2, metavar=("FIRST", "SECOND"))
    parser.add_argument("--paths", nargs="*", default=[])
    arguments = parser.parse_args()

    if arguments.compare:
        first, second = (os.path.abspath(folder) for folder in arguments.compare)
        findings = compare(first, second, arguments.paths, os.path.join(second, "diffoscope"))
    else:
        kinds = [kind for kind in arguments.kinds.split(",") if kind]
        unknown = [kind for kind in kinds if kind not in KINDS]
        if unknown:
            parser.error(f"unknown kinds {unknown}: {sorted(KINDS)}")
        dirty = subprocess.run(["git", "-C", TOP, "status", "--porcelain", "--untracked-files=no"],
                               capture_output=True, text=True, check=True).stdout
        if dirty:
            print(f"FAILED: the tree has uncommitted changes, which a clone of the commit does not:\n{dirty}",
                  file=sys.stderr)
            return 1
        # The first build is the tree's own, made now where it is missing or stale; after the suite's runs of the
        # same targets nothing is left to do.
        for kind in kinds:
            run(["make", TARGETS[kind]], TOP, dict(os.environ))
        # Two folders deeper than the tree, in the tree's own build area, which git ignores.
        area = os.path.join(TOP, "build-reproducible")
        shutil.rmtree(area, ignore_errors=True)
        second_top = os.path.join(area, "kondiciogram")
        os.makedirs(area)
        # Later: the times the builds could store, if any did, differ by seconds.
        time.sleep(2)
        subprocess.run(["git", "clone", "--quiet", "--no-local", TOP, second_top], check=True)
        env = second_environment()
        previous = os.umask(SECOND_UMASK)
        try:
            for kind in kinds:
                run(["make", TARGETS[kind], f"JOBS={SECOND_JOBS}"], second_top, env)
        finally:
            os.umask(previous)
        # The home with its slash: a bare "/root" or "/home" may be part of any text.
        machine_paths = [TOP, second_top, os.path.join(os.path.expanduser("~"), ""), cache_folder()]
        findings = []
        for kind in kinds:
            print(f"== {kind}", flush=True)
            findings += compare(os.path.join(TOP, KINDS[kind]), os.path.join(second_top, KINDS[kind]), machine_paths,
                                os.path.join(area, "diffoscope"))
    if findings:
        for finding in findings:
            print(f"FAILED: {finding}", file=sys.stderr, flush=True)
        return 1
    print("check-reproducible: the same bytes, and no path of the machine in them", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
