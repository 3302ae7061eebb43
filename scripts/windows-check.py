#!/usr/bin/env python3
# The Windows build's checks under Wine, each in a private prefix, home and X server of its own.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: windows-check.py WORK installer SETUP_EXE
#        windows-check.py WORK command-line PROGRAM_EXE VERSION
#        windows-check.py WORK program PROGRAM_EXE          (a GUI executable needing only Windows' own DLLs)
#        windows-check.py WORK bench PROGRAM_EXE BARE_EXE  (start-up and size against a bare Qt window)
#        windows-check.py WORK faults FAULT_EXE        (the save with the system's flush or rename failing)
#        windows-check.py WORK road PROGRAM_EXE CHART_CHECK OUT  (the end-to-end road, on openbox)
#        windows-check.py WORK print PROGRAM_EXE          (Tlac to the tests' scheduler, through with-cups.sh)
#        windows-check.py WORK run -- COMMAND...          (a command with the private Wine session around it, on
#                                                         openbox: without a window manager Wine waits two seconds
#                                                         for every window it hides to be withdrawn)
# WORK holds the prefix, the home and every file of the run. Wine never sees the user's ~/.wine, and it writes no
# menu entries or file associations into the user's desktop (winemenubuilder is off); Mono and Gecko are not
# installed. Every process is stopped by its id, and Wine's own ones of the prefix by wineserver -k and -w.
import argparse
import glob
import os
import re
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

from road import desktop as desktops
from road import process
from road.process import RoadError, Skip

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\kondiciogram"
START_MENU_ENTRY = "Kondiciogram.lnk"
INSTALL_FOLDER = os.path.join("AppData", "Local", "Programs", "kondiciogram")
START_MENU = os.path.join("AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs")
# The skipped code of CTest: this machine cannot run the check.
SKIPPED = 77
# The users' language, in which the road's time of processing is written alike on Windows and on Linux.
ROAD_LANG = "sk_SK.UTF-8"
# Pixels at 72 dpi by which the printed chart's margins may differ: the page is rendered, not measured.
PRINT_TOLERANCE = 2
# The program leaves the save dialog's title to the system: Windows names its dialog, Wine's has no title.
WINE_SAVE_DIALOG = ""
# A fresh prefix takes its time on a loaded machine.
PREFIX_SECONDS = 300
# Start-ups of each program, taken in turns, of which the median counts; the goals of both ratios.
BENCH_RUNS = 15
BENCH_GOAL = 1.10


class _WineProgramEnv:
    """A Windows program gets the desktop's environment with Wine's, and no Linux platform plugin of Qt's."""

    @property
    def program_env(self):
        env = dict(self.env)
        env.pop("QT_QPA_PLATFORM", None)
        return env


class WineXvfbDesktop(_WineProgramEnv, desktops.XvfbDesktop):
    # Wine draws each window's frame as Windows does (Decorated=N below).
    program_draws_frame = True


class WineOpenboxDesktop(_WineProgramEnv, desktops.OpenboxDesktop):
    # Wine draws each window's frame as Windows does (Decorated=N below), and openbox only manages it. When a
    # dialog closes, openbox looks for the window to give the keyboard back to while Wine can still have the
    # owner disabled.
    program_draws_frame = True
    keyboard_can_stay_behind = True


class Wine:
    """A private Wine session on a private X server: start() makes the prefix, stop() ends every process."""

    def __init__(self, work, window_manager=False, lang=None):
        self.work = os.path.abspath(work)
        self.window_manager = window_manager
        self.lang = lang or os.environ.get("KONDICIOGRAM_WINE_LANG", "C.UTF-8")
        self.desktop = None
        self.env = None

    def start(self):
        missing = process.missing_tools(("wine", "wineserver", "wineboot"))
        if missing:
            raise Skip(f"missing {', '.join(missing)} (scripts/install-deps.sh run check windows installs it)")
        os.makedirs(self.work, exist_ok=True)
        kind = WineOpenboxDesktop if self.window_manager else WineXvfbDesktop
        self.desktop = kind(os.path.join(self.work, "desktop")).start()
        env = self.desktop.env
        env.update(WINEPREFIX=os.path.join(self.work, "wine"), WINEDEBUG="-all", WINEARCH="win64",
                   WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                   # No printer of the machine's: the tests' own scheduler (with-cups.sh), or none at all.
                   CUPS_SERVER=os.environ["CUPS_SERVER"] if "KONDICIOGRAM_CUPS_DIR" in os.environ
                   else os.path.join(self.work, "no-scheduler-here.sock"),
                   LANG=self.lang)
        env.pop("QT_QPA_PLATFORM", None)
        self.env = env
        self._compile_locale()
        self.run(["wineboot", "--init"], timeout=PREFIX_SECONDS)
        self.wait()
        if True:
            # The frame drawn by Windows' rules, at the position the program gives it, rather than the window
            # manager's frame around Windows' client area.
            self.wine("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Decorated", "/d", "N", "/f")
            # Windows' default: keyboard cues (focus frames, underlined mnemonics) hidden until the keyboard is
            # used, bit 0x20 of the first byte cleared. Wine's own default shows them always, which would hide
            # a control that the program gives the keyboard without its frame.
            self.wine("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "UserPreferencesMask", "/t", "REG_BINARY",
                      "/d", "1000028012000000", "/f")
            self.wait()
        return self

    def _compile_locale(self):
        """Wine takes its Windows locale from the C library's, which exists only once compiled: the session's
        language is compiled into a folder of its own (LOCPATH), so that neither root nor the machine's list of
        locales is needed."""
        name = self.lang.partition(".")[0]
        if name in ("C", "POSIX"):
            return
        folder = os.path.join(self.work, "locale")
        os.makedirs(folder, exist_ok=True)
        process.run(["localedef", "-i", name, "-f", "UTF-8", os.path.join(folder, f"{name}.UTF-8")], self.env,
                    timeout=120)
        self.env.update(LOCPATH=folder, LANG=f"{name}.UTF-8")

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


def check_program(wine, program):
    """A 64-bit GUI-subsystem executable whose every imported DLL is one of Windows' own: one the system folder
    of a fresh prefix holds, where no compiler's runtime and no Qt is."""
    described = process.run(["file", "-b", program], wine.env).strip()
    if not described.startswith("PE32+ executable (GUI) x86-64"):
        raise RoadError(f"{program} is not a 64-bit GUI executable: {described}")
    headers = process.run(["x86_64-w64-mingw32-objdump", "-p", program], wine.env)
    imports = sorted({line.split(":", 1)[1].strip() for line in headers.splitlines() if "DLL Name:" in line})
    system = os.path.join(wine.env["WINEPREFIX"], "drive_c", "windows", "system32")
    present = {name.lower() for name in os.listdir(system)}
    # The api-ms-win-* names are Windows' API sets, which the loader maps onto its own DLLs.
    foreign = [name for name in imports if name.lower() not in present and not name.lower().startswith("api-ms-win-")]
    if not imports or foreign:
        raise RoadError(f"{program} imports DLLs that Windows does not have: {foreign or 'none at all'}")
    print(f"program: {described}; imports only Windows' own {', '.join(imports)}", flush=True)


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
    print("command line: --version, --help and a wrong option under Wine as on Linux", flush=True)


def time_to_window(wine, program):
    """Seconds from the start of program until a window of its process is mapped."""
    started_at = time.monotonic()
    started = process.start(["wine", program], wine.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not process.poll(6000, lambda: bool(wine.desktop.windows(started.pid)), interval=0.005):
            raise RoadError(f"{program} showed no window")
        return time.monotonic() - started_at
    finally:
        process.stop(started)


def bench(wine, program, bare):
    """The program's start-up and size against the bare window's, as Markdown rows."""
    strip = "x86_64-w64-mingw32-strip"
    sizes = []
    with tempfile.TemporaryDirectory() as folder:
        for exe in (program, bare):
            stripped = os.path.join(folder, os.path.basename(exe))
            process.run([strip, "-o", stripped, exe], wine.env)
            sizes.append(os.path.getsize(stripped))
    # A server that stays up between the runs, so that each start-up is the program's and not Wine's. It goes
    # into the background holding what it was given as output, so it gets none; stop() ends it.
    subprocess.run(["wineserver", "-p"], env=wine.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60, check=True)
    times = {program: [], bare: []}
    for _ in range(BENCH_RUNS):
        for exe in (program, bare):
            times[exe].append(time_to_window(wine, exe))
    medians = [statistics.median(times[exe]) for exe in (program, bare)]
    rows = [("start-up to the window mapped, median of %d in turns (ms)" % BENCH_RUNS,
             f"{medians[0] * 1000:.0f}", f"{medians[1] * 1000:.0f}", medians[0] / medians[1]),
            ("size, stripped (MB)", f"{sizes[0] / 1e6:.1f}", f"{sizes[1] / 1e6:.1f}", sizes[0] / sizes[1])]
    print("| Windows, under Wine | kondiciogram.exe | bare Qt window | ratio | goal |")
    print("|---|---:|---:|---:|---:|")
    for what, mine, floor, ratio in rows:
        print(f"| {what} | {mine} | {floor} | {ratio:.2f} | ≤ {BENCH_GOAL:.2f} |", flush=True)
    return all(ratio <= BENCH_GOAL for *_, ratio in rows)


# The system calls under Wine that the save's flush and its rename become, and the failure each is given.
FAULTS = (("the flush", "fsync,fdatasync", "EIO"), ("the rename", "rename,renameat,renameat2", "EACCES"))


def check_faults(wine, program):
    """durable_write_fault saves once plainly, then with each call of FAULTS failing under strace, as the Linux
    crash tests do. Wine's file calls become Linux system calls, some in the wineserver, which the traced Wine
    starts afresh each time, so that strace follows it too."""
    if process.missing_tools(("strace",)) or process.run(["strace", "-o", os.devnull, "true"], wine.env,
                                                         check=False) is None:
        raise Skip("strace cannot trace here")
    out = wine.wine(program, "written")
    print(f"faults: plainly {out.strip()}", flush=True)
    for what, calls, error in FAULTS:
        process.run(["wineserver", "-k"], wine.env, check=False)
        wine.wait()
        log = os.path.join(wine.work, f"strace-{error}.log")
        argv = ["strace", "-f", "-qq", "-o", log, "-e", f"trace={calls}", "-e", f"inject={calls}:error={error}",
                "wine", program, "failed"]
        # The system's reason comes in Windows' own code page.
        result = subprocess.run(argv, env=wine.env, stdin=subprocess.DEVNULL, capture_output=True,
                                encoding="utf-8", errors="replace", timeout=PREFIX_SECONDS)
        with open(log, encoding="utf-8", errors="replace") as file:
            injected = "(INJECTED)" in file.read()
        if not injected:
            raise RoadError(f"{what}: no {calls} call was made to fail; see {log}")
        if result.returncode != 0:
            raise RoadError(f"{what} failing ({error}): {result.stdout.strip()} {result.stderr.strip()[:300]}")
        print(f"faults: {what} failing ({error}): {result.stdout.strip()}", flush=True)
        wine.wait()


def check_road(wine, program, chart_check, out):
    """The end-to-end road of the Linux desktops, on the Windows program: names with diacritics go in through
    the X clipboard, since Wine reads the X keymap once at start-up and misreads the keys xdotool remaps later."""
    from road.program import Program
    from road.window_road import WindowRoad

    os.makedirs(out, exist_ok=True)
    work = os.path.join(wine.work, "road")
    saved = os.path.join(work, "saved")
    os.makedirs(saved)
    started = Program(wine.desktop, ["wine", program], work, cwd=saved, typing="paste")
    try:
        started.start()
        WindowRoad(started, chart_check, out, saved, save_dialog=WINE_SAVE_DIALOG).run()
    finally:
        started.stop()


def check_print(wine, program, output):
    """Tlac with the tests' scheduler as Windows' printers: the default one gets the chart, one page, stretched
    across the upper half of the portrait page between equal side margins, and no error box is shown. The
    margins are the program's, inside the printable area that Wine's driver takes from the queue."""
    from road.program import Program
    from road import steps

    page = os.path.join(output, "out.pdf")
    work = os.path.join(wine.work, "print")
    os.makedirs(work)
    printers = wine.wine("reg", "query", r"HKLM\System\CurrentControlSet\Control\Print\Printers")
    if "kondiciogram-test" not in printers:
        raise RoadError(f"Wine took no printer from the tests' scheduler: {printers.strip()}")
    started = Program(wine.desktop, ["wine", program], work, cwd=work, typing="paste")
    try:
        started.start()
        started.wait_window()
        steps.type_both_persons(started)
        steps.calculate(started)
        # From Novy vypocet, where the calculation leaves the keyboard, Shift+Tab to Tlac.
        started.key("shift+Tab", "Return")
        if not process.poll(600, lambda: os.path.exists(page) and os.path.getsize(page) > 0
                            and process.run(["pdfinfo", page], wine.env, check=False) is not None):
            raise RoadError(f"no job reached the default printer's queue ({page}); the program's windows: "
                            f"{started.windows()}")
        if started.dialogs():
            raise RoadError(f"printing showed a box: {started.dialogs()}")
        started.check_alive("printing")
    finally:
        started.stop()
    wine.wait()
    info = process.run(["pdfinfo", page], wine.env)
    pages = re.search(r"^Pages:\s*(\d+)", info, re.MULTILINE)
    if not pages or pages.group(1) != "1":
        raise RoadError(f"the job is not one page: {info}")
    shot = os.path.join(wine.work, "page")
    process.run(["pdftoppm", "-r", "72", "-gray", "-png", "-singlefile", page, shot], wine.env, timeout=60)
    # The box of everything that is not white on the page, and the page's size, in the picture's pixels.
    box = process.run(["convert", f"{shot}.png", "-fuzz", "10%", "-trim", "-format", "%w %h %X %Y %W %H", "info:"],
                      wine.env, timeout=30)
    width, height, left, top, page_width, page_height = (int(value) for value in box.replace("+", " ").split())
    right, bottom = page_width - left - width, page_height // 2 - top - height
    print(f"print: one page of {page_width}x{page_height} at 72 dpi, the chart {width}x{height} at {left},{top}; "
          f"margins left {left}, right {right}, top {top}, above the middle {bottom}", flush=True)
    # Equal side margins, as far as a rendering at 72 dpi can tell, and the chart above the page's middle.
    if page_height <= page_width or min(left, right, top, bottom) <= 0 or abs(left - right) > PRINT_TOLERANCE \
            or width < page_width / 2:
        raise RoadError(f"the chart is not stretched across the upper half between equal margins ({shot}.png)")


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
    program = sub.add_parser("program")
    program.add_argument("program")
    benchmark = sub.add_parser("bench")
    benchmark.add_argument("program")
    benchmark.add_argument("bare")
    faults = sub.add_parser("faults")
    faults.add_argument("program")
    road = sub.add_parser("road")
    road.add_argument("program")
    road.add_argument("chart_check")
    road.add_argument("out")
    printing = sub.add_parser("print")
    printing.add_argument("program")
    run = sub.add_parser("run")
    run.add_argument("command", nargs="+")
    arguments = parser.parse_args()
    work = os.path.abspath(arguments.work)
    shutil.rmtree(work, ignore_errors=True)
    try:
        road = arguments.check == "road"
        # The road's chart check draws the time on Linux in the locale that the Windows program gets from Wine.
        with Wine(work, window_manager=road or arguments.check == "run", lang=ROAD_LANG if road else None) as wine:
            if arguments.check == "installer":
                check_installer(wine, os.path.abspath(arguments.setup))
            elif arguments.check == "program":
                check_program(wine, os.path.abspath(arguments.program))
            elif arguments.check == "bench":
                if not bench(wine, os.path.abspath(arguments.program), os.path.abspath(arguments.bare)):
                    print(f"FAILED: a ratio is above {BENCH_GOAL:.2f}", file=sys.stderr, flush=True)
                    return 1
            elif arguments.check == "faults":
                check_faults(wine, os.path.abspath(arguments.program))
            elif arguments.check == "road":
                check_road(wine, os.path.abspath(arguments.program), os.path.abspath(arguments.chart_check),
                           os.path.abspath(arguments.out))
            elif arguments.check == "print":
                if "KONDICIOGRAM_CUPS_OUTPUT" not in os.environ:
                    raise Skip("no scheduler of the tests' own: run it through scripts/with-cups.sh")
                check_print(wine, os.path.abspath(arguments.program), os.environ["KONDICIOGRAM_CUPS_OUTPUT"])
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
