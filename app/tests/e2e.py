# Runs the end-to-end road through the window on one private desktop, from the keyboard.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: e2e.py [--scale 1|1.5|2] [--theme NAME] DESKTOP CHART_CHECK OUT_DIR -- PROGRAM [ARGUMENT...]
# DESKTOP is xvfb (no window manager), openbox or wayland (weston); see desktop.py. The road is window_road.py's;
# it leaves its screenshots and the saved file in OUT_DIR. A theme (window_road.THEMES) is the desktop's look the
# program gets. Every wait is a bounded poll for a condition; the
# desktop and the program are stopped by their process ids.
import argparse
import os
import sys
import tempfile
import time

from road import desktop as desktops
from road import process, steps
from road.program import TYPING, Program
from road.window_road import THEMES, WindowRoad


def main():
    process.exit_on_signals()
    parser = argparse.ArgumentParser(description="the end-to-end road through the window")
    # The program's device pixel ratio (desktop.py says how each desktop gives it).
    parser.add_argument("--scale", type=float, choices=desktops.SCALES, default=1)
    parser.add_argument("--typing", choices=TYPING, default="type")
    parser.add_argument("--theme", choices=sorted(THEMES))
    parser.add_argument("desktop", choices=desktops.KINDS)
    parser.add_argument("chart_check")
    parser.add_argument("out")
    parser.add_argument("program", nargs="+")
    arguments = parser.parse_args()
    chart_check = os.path.abspath(arguments.chart_check)
    argv = list(arguments.program)
    if os.path.sep in argv[0]:
        argv[0] = os.path.abspath(argv[0])
    out = steps.fresh_out(os.path.abspath(arguments.out))

    where = (f"{arguments.desktop} (scale {desktops.scale_text(arguments.scale)}"
             + (f", {arguments.theme} theme)" if arguments.theme else ")"))
    started = time.monotonic()
    with tempfile.TemporaryDirectory() as work:
        os.chmod(work, 0o700)
        saved_dir = os.path.join(work, "saved")
        os.makedirs(saved_dir)
        desktop = desktops.DESKTOPS[arguments.desktop](work, arguments.scale)
        program = None
        try:
            process.require_tools(WindowRoad.tools(desktop), desktop.env)
            desktop.start()
            print(f"desktop {desktop.kind}, scale {desktops.scale_text(desktop.scale)} (the desktop's "
                  f"{desktops.scale_text(desktop.output_scale)}, Qt's {desktops.scale_text(desktop.qt_scale)}), "
                  f"X display {desktop.display}"
                  + (f", Wayland socket {desktop.env['WAYLAND_DISPLAY']}" if desktop.kind == "wayland" else ""),
                  flush=True)
            # Tlac must never reach a real printer: the program sees no print scheduler at all. The save dialog
            # opens in the working folder.
            program = Program(desktop, argv, work, cwd=saved_dir, typing=arguments.typing,
                              env=dict(THEMES[arguments.theme]["env"] if arguments.theme else {},
                                       CUPS_SERVER=os.path.join(work, "no-print-scheduler.sock")))
            for name in ("PRINTER", "LPDEST"):
                program.env.pop(name, None)
            program.start()
            WindowRoad(program, chart_check, out, saved_dir, theme=arguments.theme).run()
        except process.RoadError as error:
            print(f"FAILED on {where}: {error}", flush=True)
            if program is not None and program.process is not None:
                for stream, text in zip(("stdout", "stderr"), program.output()):
                    if text:
                        print(f"the program's {stream}:\n{text}", end="", flush=True)
            return 1
        finally:
            if program is not None:
                program.stop()
            desktop.stop()
    print(f"passed on {where} in {time.monotonic() - started:.0f} s; screenshots in {out}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
