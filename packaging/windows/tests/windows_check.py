# The checks of what make windows made, under Wine: the program's file, command line, road, printing and installer.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: windows_check.py program|command-line|installer|print --product=DIR --version=VERSION
#        windows_check.py road --product=DIR --version=VERSION --chart-check=FILE --out=DIR
# DIR is make windows's folder (bin/kondiciogram.exe, the ZIP, the installer) and VERSION this tree's. The road
# compares the window with the chart that FILE, the Linux build's e2e_chart_check, draws, and leaves its
# screenshots in --out; print sends Tlac to the session's print scheduler. Each check runs in the Wine session of
# its CTest fixture (KONDICIOGRAM_WINE_SESSION, testing/road/wine.py). A product file that is missing fails the
# check, naming it; a session that could not be set up skips it.
import argparse
import os
import re
import struct
import subprocess
import sys

from road import process, steps, wine
from road.process import RoadError, Skip
from road.program import Program
from road.window_road import WindowRoad

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\kondiciogram"
START_MENU_ENTRY = "Kondiciogram.lnk"
INSTALL_FOLDER = os.path.join("AppData", "Local", "Programs", "kondiciogram")
START_MENU = os.path.join("AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs")
# Pixels at 72 dpi by which the printed chart's margins may differ: the page is rendered, not measured.
PRINT_TOLERANCE = 2
# The program leaves the save dialog's title to the system: Windows names its dialog, Wine's has no title.
WINE_SAVE_DIALOG = ""


def product_file(product, *path):
    """A file of make windows's product; a missing one fails the check, saying how it is made."""
    if not product:
        raise RoadError("no product folder given: the windows-tests preset names build-windows "
                        "(KONDICIOGRAM_WINDOWS_PRODUCT_DIR)")
    found = os.path.join(os.path.abspath(product), *path)
    if not os.path.isfile(found):
        raise RoadError(f"the product has no {found}: make windows builds it")
    return found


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


def check_installer(session, arguments):
    """Silent install into the prefix, the Start-menu entry's target started, silent uninstall, all gone."""
    setup = arguments.file
    with open(setup, "rb") as file:
        manifest = file.read()
    # Under Wine everyone is in effect an administrator, so only the manifest shows that none is asked for.
    if b'level="asInvoker"' not in manifest or b"requireAdministrator" in manifest:
        raise RoadError("the installer's manifest does not ask to run as the invoker (no administrator)")
    print("installer: its manifest asks for asInvoker", flush=True)

    session.wine(setup, "/S", timeout=wine.PREFIX_SECONDS)
    session.wait()
    home = session.user_folder()
    folder = os.path.join(home, INSTALL_FOLDER)
    lnk = os.path.join(home, START_MENU, START_MENU_ENTRY)
    for path in (os.path.join(folder, "kondiciogram.exe"), os.path.join(folder, "odinstalovat.exe"), lnk):
        if not os.path.isfile(path):
            raise RoadError(f"the silent install left no {path}")
    if not session.key_exists(UNINSTALL_KEY):
        raise RoadError(f"the silent install wrote no {UNINSTALL_KEY}")
    uninstall = session.wine("reg", "query", UNINSTALL_KEY, "/v", "UninstallString")
    print(f"installer: installed into {folder}, {lnk} and {UNINSTALL_KEY}", flush=True)

    target = link_target(lnk)
    if os.path.realpath(session.linux_path(target)) != os.path.realpath(os.path.join(folder, "kondiciogram.exe")):
        raise RoadError(f"the Start-menu entry points at {target}, not the installed program")
    started = process.start(["wine", target], session.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not process.poll(process.START_SECONDS, lambda: any(title == process.TITLE
                                             for _, title in session.desktop.windows(started.pid))):
            raise RoadError(f"the program of the Start-menu entry ({target}) showed no window")
        print(f"installer: the Start-menu entry's target {target} shows the window", flush=True)
    finally:
        process.stop(started)
    session.wait()

    if "odinstalovat.exe" not in uninstall:
        raise RoadError(f"the uninstall entry names no uninstaller: {uninstall.strip()}")
    session.wine(os.path.join(folder, "odinstalovat.exe"), "/S", timeout=wine.PREFIX_SECONDS)
    session.wait()
    left = [path for path in (folder, lnk) if os.path.exists(path)]
    if left:
        raise RoadError(f"the uninstaller left {left}")
    if session.key_exists(UNINSTALL_KEY):
        raise RoadError(f"the uninstaller left {UNINSTALL_KEY}")
    print("installer: the uninstaller removed the folder, the Start-menu entry and the uninstall key", flush=True)


def check_program(session, arguments):
    """A 64-bit GUI-subsystem executable whose every imported DLL is one of Windows' own: one the system folder
    of the prefix holds, where no compiler's runtime and no Qt is."""
    program = arguments.file
    described = process.run(["file", "-b", program], session.env).strip()
    if not described.startswith("PE32+ executable (GUI) x86-64"):
        raise RoadError(f"{program} is not a 64-bit GUI executable: {described}")
    headers = process.run(["x86_64-w64-mingw32-objdump", "-p", program], session.env)
    imports = sorted({line.split(":", 1)[1].strip() for line in headers.splitlines() if "DLL Name:" in line})
    system = os.path.join(session.prefix, "drive_c", "windows", "system32")
    present = {name.lower() for name in os.listdir(system)}
    # The api-ms-win-* names are Windows' API sets, which the loader maps onto its own DLLs.
    foreign = [name for name in imports if name.lower() not in present and not name.lower().startswith("api-ms-win-")]
    if not imports or foreign:
        raise RoadError(f"{program} imports DLLs that Windows does not have: {foreign or 'none at all'}")
    print(f"program: {described}; imports only Windows' own {', '.join(imports)}", flush=True)


def check_command_line(session, arguments):
    """--version and --help print to a redirected stream and end with 0; a wrong option ends with 2."""
    program = arguments.file
    out = session.wine(program, "--version")
    if out.strip() != f"kondiciogram {arguments.version}":
        raise RoadError(f"--version printed {out!r}, not kondiciogram {arguments.version}: is {arguments.product} "
                        "of this tree? make windows builds it")
    out = session.wine(program, "--help")
    if "--version" not in out:
        raise RoadError(f"--help printed {out!r}")
    result = wine.capture(["wine", program, "--bogus"], session.env, timeout=120)
    if result.returncode != 2 or "--bogus" not in result.stderr:
        raise RoadError(f"--bogus ended with {result.returncode}: {result.stderr!r}")
    print("command line: --version, --help and a wrong option under Wine as on Linux", flush=True)


def check_road(session, arguments):
    """The end-to-end road of the Linux desktops, on the Windows program: names with diacritics go in through
    the X clipboard, since Wine reads the X keymap once at start-up and misreads the keys xdotool remaps later.
    The Linux build's chart check draws the time in the locale that the Windows program gets from Wine."""
    program = arguments.file
    chart_check = os.path.abspath(arguments.chart_check)
    if not os.access(chart_check, os.X_OK):
        raise RoadError(f"no chart check {chart_check}: cmake --build build --target e2e_chart_check builds it "
                        "(make check-windows does)")
    out = steps.fresh_out(os.path.abspath(arguments.out))
    work = session.work_folder("road")
    saved = os.path.join(work, "saved")
    os.makedirs(saved)
    started = Program(session.desktop, ["wine", program], work, cwd=saved, typing="paste")
    try:
        started.start()
        WindowRoad(started, chart_check, out, saved, save_dialog=WINE_SAVE_DIALOG).run()
    finally:
        started.stop()


def check_print(session, arguments):
    """Tlac with the tests' scheduler as Windows' printers: the default one gets the chart, one page, drawn (no
    picture on it) and stretched across the upper half of the portrait page between equal side margins, and no error
    box is shown. The
    margins are the program's, inside the printable area that Wine's driver takes from the queue."""
    program = arguments.file
    if "KONDICIOGRAM_CUPS_OUTPUT" not in session.env:
        raise Skip("the session has no print scheduler of the tests' own")
    page = os.path.join(session.env["KONDICIOGRAM_CUPS_OUTPUT"], "out.pdf")
    work = session.work_folder("print")
    printers = session.wine("reg", "query", r"HKLM\System\CurrentControlSet\Control\Print\Printers")
    if "kondiciogram-test" not in printers:
        raise RoadError(f"Wine took no printer from the tests' scheduler: {printers.strip()}")
    started = Program(session.desktop, ["wine", program], work, cwd=work, typing="paste")
    try:
        started.start()
        started.wait_window()
        steps.type_both_persons(started)
        steps.calculate(started)
        # From Novy vypocet, where the calculation leaves the keyboard, Shift+Tab to Tlac.
        started.key("shift+Tab", "Return")
        if not process.poll(process.START_SECONDS, lambda: os.path.exists(page) and os.path.getsize(page) > 0
                            and process.run(["pdfinfo", page], session.env, check=False) is not None):
            raise RoadError(f"no job reached the default printer's queue ({page}); the program's windows: "
                            f"{started.windows()}")
        if started.dialogs():
            raise RoadError(f"printing showed a box: {started.dialogs()}")
        started.check_alive("printing")
    finally:
        started.stop()
    session.wait()
    info = process.run(["pdfinfo", page], session.env)
    pages = re.search(r"^Pages:\s*(\d+)", info, re.MULTILINE)
    if not pages or pages.group(1) != "1":
        raise RoadError(f"the job is not one page: {info}")
    # The chart is drawn at the printer's resolution, not sent as a picture: through GDI its lines are lines and
    # its texts the chart font's outlines, which Wine's PostScript driver passes on as shapes.
    images = process.run(["pdfimages", "-list", page], session.env).strip().splitlines()
    if len(images) > 2:
        raise RoadError("the printed page holds pictures, where the chart is drawn:\n" + "\n".join(images))
    shot = os.path.join(work, "page")
    process.run(["pdftoppm", "-r", "72", "-gray", "-png", "-singlefile", page, shot], session.env, timeout=60)
    # The box of everything that is not white on the page, and the page's size, in the picture's pixels.
    box = process.run(["convert", f"{shot}.png", "-fuzz", "10%", "-trim", "-format", "%w %h %X %Y %W %H", "info:"],
                      session.env, timeout=30)
    width, height, left, top, page_width, page_height = (int(value) for value in box.replace("+", " ").split())
    right, bottom = page_width - left - width, page_height // 2 - top - height
    print(f"print: one page of {page_width}x{page_height} at 72 dpi, the chart {width}x{height} at {left},{top}; "
          f"margins left {left}, right {right}, top {top}, above the middle {bottom}", flush=True)
    # Equal side margins, as far as a rendering at 72 dpi can tell, and the chart above the page's middle.
    if page_height <= page_width or min(left, right, top, bottom) <= 0 or abs(left - right) > PRINT_TOLERANCE \
            or width < page_width / 2:
        raise RoadError(f"the chart is not stretched across the upper half between equal margins ({shot}.png)")


CHECKS = {"installer": check_installer, "program": check_program, "command-line": check_command_line,
          "road": check_road, "print": check_print}


def main():
    parser = argparse.ArgumentParser(description="the checks of the Windows product under Wine")
    parser.add_argument("check", choices=sorted(CHECKS))
    parser.add_argument("--product", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--chart-check")
    parser.add_argument("--out")
    arguments = parser.parse_args()
    if arguments.check == "road" and (arguments.chart_check is None or arguments.out is None):
        parser.error("road needs --chart-check and --out")

    def body():
        # What the check tries comes before the session it needs: a missing product fails even where no Wine is.
        arguments.file = product_file(arguments.product, *(
            [f"kondiciogram-{arguments.version}-win64-setup.exe"] if arguments.check == "installer"
            else ["bin", "kondiciogram.exe"]))
        wine.in_session(lambda session: CHECKS[arguments.check](session, arguments))

    return wine.outcome(body)


if __name__ == "__main__":
    sys.exit(main())
