# The Linux build's e2e_chart_check on screenshots: the chart a window shows against the drawing of the same input.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
import subprocess
import time

from . import process

# Where the chart's top left corner lies in the window's client area, at scale 1 (app/window_layout.h, PictureRect).
CHART_ORIGIN = (16, 8)


def check_once(chart_check, env, screenshot, expected, diff, fields, origin, times, scale=1, jpeg=None,
               picture=None):
    """One run on screenshot: (whether it shows the chart of fields, what the check said). times is the first and the
    last second the calculation may have run at; scale is the program's device pixel ratio, at which the chart is
    drawn; jpeg and picture, where given, get the JPEG of the chart at the time shown and the 640 x 480 picture it
    is made of."""
    argv = [chart_check, "--origin", ",".join(map(str, origin)), "--scale", f"{scale:g}", "--times", str(times[0]),
            str(times[1])]
    if jpeg:
        argv += ["--jpeg", jpeg]
    if picture:
        argv += ["--picture", picture]
    result = subprocess.run(argv + [screenshot, expected, diff, *fields], env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=60, check=False)
    return result.returncode == 0, result.stdout


def wait_for_chart(take_screenshot, chart_check, env, files, fields, origin, calculated_at, scale=1, jpeg=None,
                   check_alive=None, picture=None):
    """Takes screenshots into files[0] until one shows the chart of fields calculated since calculated_at, for a
    bounded time; files are the screenshot, the expected chart and the difference. Prints the check's last words;
    whether the chart was shown."""
    shot, expected, diff = files
    log = ""

    def shows():
        nonlocal log
        if check_alive:
            check_alive()
        take_screenshot(shot)
        shown, log = check_once(chart_check, env, shot, expected, diff, fields, origin,
                                (calculated_at, int(time.time())), scale, jpeg, picture)
        return shown

    shown = process.poll(process.SETTLE_SECONDS, shows, interval=0.2)
    print(log, end="", flush=True)
    return shown
