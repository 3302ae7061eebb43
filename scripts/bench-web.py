#!/usr/bin/env python3
# The browser program's download size and first paint against its floors, a bare Qt window without and with asyncify.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: bench-web.py WEB_BUILD [--runs N]
# WEB_BUILD is the browser build's folder after `make bench-web`: site/ holds the program's page, bench/<floor>/ each
# floor's (bench/web/). Size: each .wasm raw and compressed by gzip -9 and by brotli (the browser build's root's,
# at its best quality), as a server would send it (http.server sends it as it is). First paint: in headless Chromium
# from a private server on the loopback, with the browser's cache off, the time from the navigation to the first
# screenshot in which the window's background has replaced the page's white; the median of N runs (15 by default),
# the three programs in turns. Prints one Markdown table.
import argparse
import base64
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "testing"))
from road import browser  # noqa: E402  pylint: disable=wrong-import-position
from road.browser_road import WHITE, pixel  # noqa: E402  pylint: disable=wrong-import-position

PROGRAMS = (("the program", "site", "kondiciogram"),
            ("bare Qt window", "bench/kondiciogram_bare_window", "kondiciogram_bare_window"),
            ("bare Qt window with asyncify and exec()", "bench/kondiciogram_bare_window_asyncify",
             "kondiciogram_bare_window_asyncify"))
TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Where the window's background is looked for: inside the window, which fills the page, off its controls.
PROBE = (4, 4)
GOAL = 1.10


def sizes(build, folder, name):
    wasm = os.path.join(build, folder, f"{name}.wasm")
    packed = subprocess.run(["gzip", "-9", "-n", "-c", wasm], capture_output=True, check=True).stdout
    brotli = subprocess.run([os.path.join(TOP, "scripts", "web-root.sh"), "run", "--bind", build, "--", "brotli",
                             "--best", "-c", wasm], capture_output=True, check=True).stdout
    return os.path.getsize(wasm), len(packed), len(brotli)


def first_paint(chromium, url, work):
    chromium.driver.get("about:blank")
    started = time.monotonic()
    chromium.driver.get(url)
    while time.monotonic() - started < 60:
        shot = chromium.cdp("Page.captureScreenshot", format="png",
                            clip={"x": PROBE[0], "y": PROBE[1], "width": 1, "height": 1, "scale": 1})
        if pixel(base64.b64decode(shot["data"]), 0, 0, work) != WHITE:
            return time.monotonic() - started
    raise browser.RoadError(f"{url}: no window within 60 s")


def main():
    parser = argparse.ArgumentParser(description="the browser program against its floors")
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=15)
    arguments = parser.parse_args()
    build = os.path.abspath(arguments.build)
    for _, folder, name in PROGRAMS:
        if not os.path.isfile(os.path.join(build, folder, "index.html")):
            print(f"bench-web: no {folder}/index.html in {build}: make bench-web builds it", file=sys.stderr)
            return 1

    measured = {name: sizes(build, folder, name) for _, folder, name in PROGRAMS}
    times = {name: [] for _, _, name in PROGRAMS}
    with tempfile.TemporaryDirectory() as work:
        with browser.Server(build, work) as server, browser.Browser(os.path.join(work, "browser")) as chromium:
            chromium.cdp("Network.enable")
            chromium.cdp("Network.setCacheDisabled", cacheDisabled=True)
            for run in range(arguments.runs):
                for _, folder, name in PROGRAMS:
                    times[name].append(first_paint(chromium, f"{server.url}{folder}/", work))
                print(f"bench-web: run {run + 1} of {arguments.runs}", file=sys.stderr, flush=True)

    program, floor, plain = (name for _, _, name in PROGRAMS)
    median = {name: statistics.median(values) * 1000 for name, values in times.items()}
    print("| Browser, headless Chromium | the program | bare Qt window | ratio | goal | "
          "bare Qt window with asyncify and exec() | ratio to it |")
    print("|---|---:|---:|---:|---:|---:|---:|")

    def row(what, values, unit, digits, goal):
        a, b, c = (values[name] for name in (program, floor, plain))
        print(f"| {what} ({unit}) | {a:.{digits}f} | {b:.{digits}f} | {a / b:.2f} | {goal} | {c:.{digits}f} | "
              f"{a / c:.2f} |")

    mb = 1000 * 1000
    row(".wasm", {name: measured[name][0] / mb for name in measured}, "MB", 1, "")
    row(".wasm, gzip -9", {name: measured[name][1] / mb for name in measured}, "MB", 2, f"≤ {GOAL:.2f}")
    row(".wasm, brotli", {name: measured[name][2] / mb for name in measured}, "MB", 2, f"≤ {GOAL:.2f}")
    row(f"first paint, median of {arguments.runs} in turns", median, "ms", 0, f"≤ {GOAL:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
