#!/usr/bin/env python3
# The Windows build's checks under Wine, each in a private prefix, home and X server of its own.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: windows-check.py WORK installer SETUP_EXE
#        windows-check.py WORK command-line PROGRAM_EXE VERSION
#        windows-check.py WORK run -- COMMAND...          (a command with the private Wine session around it)
# WORK holds the prefix, the home and every file of the run. Wine never sees the user's ~/.wine, and it writes no
# menu entries or file associations into the user's desktop (winemenubuilder is off); Mono and Gecko are not
# installed. Every process is stopped by its id, and Wine's own ones of the prefix by wineserver -k and -w.
import argparse
import glob
import os
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "app", "tests"))

from road import desktop as desktops  # noqa: E402
from road import process  # noqa: E402
from road.process import RoadError, Skip  # noqa: E402

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\kondiciogram"
START_MENU_ENTRY = "Kondiciogram.lnk"
INSTALL_FOLDER = os.path.join("AppData", "Local", "Programs", "kondiciogram")
START_MENU = os.path.join("AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs")
# The skipped code of CTest: this machine cannot run the check.
SKIPPED = 77
# A fresh prefix takes its time on a loaded machine.
PREFIX_SECONDS = 300


class Wine:
    """A private Wine session on a private X server: start() makes the prefix, stop() ends every process."""

    def __init__(self, work):
        self.work = os.path.abspath(work)
        self.desktop = None
        self.env = None

    def start(self):
        missing = process.missing_tools(("wine", "wineserver", "wineboot"))
        if missing:
            raise Skip(f"missing {', '.join(missing)} (scripts/install-deps.sh run check windows installs it)")
        os.makedirs(self.work, exist_ok=True)
        self.desktop = desktops.open_desktop("xvfb", os.path.join(self.work, "desktop"))
        env = dict(self.desktop.env)
        env.update(WINEPREFIX=os.path.join(self.work, "wine"), WINEDEBUG="-all", WINEARCH="win64",
                   WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                   # No printer of the machine's: the tests' own scheduler, or none at all.
                   CUPS_SERVER=os.environ.get("KONDICIOGRAM_CUPS_SERVER",
                                              os.path.join(self.work, "no-scheduler-here.sock")),
                   LANG=os.environ.get("KONDICIOGRAM_WINE_LANG", "C.UTF-8"))
        env.pop("QT_QPA_PLATFORM", None)
        self.env = env
        self.run(["wineboot", "--init"], timeout=PREFIX_SECONDS)
        self.wait()
        return self

    def wait(self, timeout=PREFIX_SECONDS):
        """Until every Windows process of the prefix has ended and the registry is written."""
        process.run(["wineserver", "-w"], self.env, timeout=timeout)

    def stop(self):
        if self.env is not None and os.path.isdir(self.env["WINEPREFIX"]):
            process.run(["wineserver", "-k"], self.env, check=False)
            process.run(["wineserver", "-w"], self.env, timeout=60, check=False)
        if self.desktop is not None:
            self.desktop.stop()
        self.desktop = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *_):
        self.stop()

    def run(self, argv, timeout=60, check=True):
        return process.run(argv, self.env, timeout=timeout, check=check)

    def wine(self, *argv, timeout=120, check=True):
        return self.run(["wine", *argv], timeout=timeout, check=check)

    def user_folder(self):
        """The Windows profile folder of the prefix's user, as a Linux path."""
        found = glob.glob(os.path.join(self.env["WINEPREFIX"], "drive_c", "users", "*", "AppData"))
        found = [os.path.dirname(path) for path in found if os.path.basename(os.path.dirname(path)) != "Public"]
        if len(found) != 1:
            raise RoadError(f"not one user profile in the prefix: {found}")
        return found[0]

    def key_exists(self, key):
        return self.wine("reg", "query", key, check=False) is not None

    def linux_path(self, windows_path):
        return self.run(["winepath", "--unix", windows_path]).strip()


def link_target(lnk):
    """The local path a shell link (.lnk) points at: its LinkInfo's local base path."""
    with open(lnk, "rb") as file:
        data = file.read()
    if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C:
        raise RoadError(f"{lnk} is not a shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if not flags & 0x2:  # HasLinkInfo
        raise RoadError(f"{lnk} has no local target")
    base = struct.unpack_from("<I", data, at + 16)[0]
    end = data.index(b"\0", at + base)
    return data[at + base:end].decode("latin-1")


def check_installer(wine, setup):
    """Silent install into the prefix, the Start-menu entry's target started, silent uninstall, all gone."""
    with open(setup, "rb") as file:
        manifest = file.read()
    # Under Wine everyone is in effect an administrator, so only the manifest shows that none is asked for.
    if b'level="asInvoker"' not in manifest or b"requireAdministrator" in manifest:
        raise RoadError("the installer's manifest does not ask to run as the invoker (no administrator)")
    print("installer: its manifest asks for asInvoker", flush=True)

    wine.wine(setup, "/S", timeout=PREFIX_SECONDS)
    wine.wait()
    home = wine.user_folder()
    folder = os.path.join(home, INSTALL_FOLDER)
    lnk = os.path.join(home, START_MENU, START_MENU_ENTRY)
    for path in (os.path.join(folder, "kondiciogram.exe"), os.path.join(folder, "odinstalovat.exe"), lnk):
        if not os.path.isfile(path):
            raise RoadError(f"the silent install left no {path}")
    if not wine.key_exists(UNINSTALL_KEY):
        raise RoadError(f"the silent install wrote no {UNINSTALL_KEY}")
    uninstall = wine.wine("reg", "query", UNINSTALL_KEY, "/v", "UninstallString")
    print(f"installer: installed into {folder}, {lnk} and {UNINSTALL_KEY}", flush=True)

    target = link_target(lnk)
    if os.path.realpath(wine.linux_path(target)) != os.path.realpath(os.path.join(folder, "kondiciogram.exe")):
        raise RoadError(f"the Start-menu entry points at {target}, not the installed program")
    started = process.start(["wine", target], wine.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not process.poll(600, lambda: any(title == process.TITLE for _, title in wine.desktop.windows(started.pid))):
            raise RoadError(f"the program of the Start-menu entry ({target}) showed no window")
        print(f"installer: the Start-menu entry's target {target} shows the window", flush=True)
    finally:
        process.stop(started)
    wine.wait()

    if "odinstalovat.exe" not in uninstall:
        raise RoadError(f"the uninstall entry names no uninstaller: {uninstall.strip()}")
    wine.wine(os.path.join(folder, "odinstalovat.exe"), "/S", timeout=PREFIX_SECONDS)
    wine.wait()
    left = [path for path in (folder, lnk) if os.path.exists(path)]
    if left:
        raise RoadError(f"the uninstaller left {left}")
    if wine.key_exists(UNINSTALL_KEY):
        raise RoadError(f"the uninstaller left {UNINSTALL_KEY}")
    print("installer: the uninstaller removed the folder, the Start-menu entry and the uninstall key", flush=True)


def check_command_line(wine, program, version):
    """--version and --help print to a redirected stream and end with 0; a wrong option ends with 2."""
    out = wine.wine(program, "--version")
    if out.strip() != f"kondiciogram {version}":
        raise RoadError(f"--version printed {out!r}")
    out = wine.wine(program, "--help")
    if "--version" not in out:
        raise RoadError(f"--help printed {out!r}")
    result = subprocess.run(["wine", program, "--bogus"], env=wine.env, stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=120)
    if result.returncode != 2 or "--bogus" not in result.stderr:
        raise RoadError(f"--bogus ended with {result.returncode}: {result.stderr!r}")
    print(f"command line: --version, --help and a wrong option under Wine as on Linux", flush=True)


def main():
    process.exit_on_signals()
    parser = argparse.ArgumentParser(description="the Windows build's checks under Wine")
    parser.add_argument("work")
    sub = parser.add_subparsers(dest="check", required=True)
    installer = sub.add_parser("installer")
    installer.add_argument("setup")
    command_line = sub.add_parser("command-line")
    command_line.add_argument("program")
    command_line.add_argument("version")
    run = sub.add_parser("run")
    run.add_argument("command", nargs="+")
    arguments = parser.parse_args()
    work = os.path.abspath(arguments.work)
    shutil.rmtree(work, ignore_errors=True)
    try:
        with Wine(work) as wine:
            if arguments.check == "installer":
                check_installer(wine, os.path.abspath(arguments.setup))
            elif arguments.check == "command-line":
                check_command_line(wine, os.path.abspath(arguments.program), arguments.version)
            else:
                return subprocess.run(arguments.command, env=wine.env, stdin=subprocess.DEVNULL).returncode
    except Skip as reason:
        print(f"SKIPPED: {reason}", flush=True)
        return SKIPPED
    except RoadError as error:
        print(f"FAILED: {error}", file=sys.stderr, flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
