#!/usr/bin/env python3
# The browser program's download and first paint against its floors, on emulated links, and from its worker offline.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: bench-web.py WEB_BUILD [--runs N] [--link-runs M]
# WEB_BUILD is the browser build's folder after `make bench-web`: site/ holds the program's page, bench/<floor>/ each
# floor's (bench/web/), each with its .gz and .br copies. Size: each .wasm raw and its copies. First paint: in
# headless Chromium from the roads' server on the loopback (testing/road/static_server.py, which sends the .br copy),
# with the browser's cache and the page's worker bypassed, the time from the navigation to the first screenshot in
# which the window's background has replaced the page's white; the median of N runs (15 by default), the three
# programs in turns. Then the program alone: the same time over emulated links (Chromium's network emulation, the
# median of M runs, 5 by default), and the .wasm's download alone there, fetched by the page; the bytes the server
# sent on a first visit in a fresh profile, up to the worker's cache made; and the time of a second visit, from the
# worker, with the server stopped (the median of N). Prints two Markdown tables, the second with the goals.
import argparse
import base64
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "testing"))
from road import browser, process  # noqa: E402  pylint: disable=wrong-import-position
from road.browser_road import WHITE, WORKER_STATE, pixel  # noqa: E402  pylint: disable=wrong-import-position

PROGRAMS = (("the program", "site", "kondiciogram"),
            ("bare Qt window", "bench/kondiciogram_bare_window", "kondiciogram_bare_window"),
            ("bare Qt window with asyncify and exec()", "bench/kondiciogram_bare_window_asyncify",
             "kondiciogram_bare_window_asyncify"))
# Where the window's background is looked for: inside the window, which fills the page, off its controls.
PROBE = (4, 4)
GOAL = 1.10
# The emulated links (Chromium's Network.emulateNetworkConditions: bytes a second, milliseconds), each with its goal for
# the time from the navigation to the drawn window, in seconds.
LINKS = (("10 Mbit/s, 40 ms", 10_000_000 / 8, 40, 4.0), ("50 Mbit/s, 20 ms", 50_000_000 / 8, 20, 2.0))
# The .wasm's download alone, by the page, as its .br: what the link leaves for the rest of the start.
DOWNLOAD = """
var done = arguments[arguments.length - 1];
var started = performance.now();
fetch("kondiciogram.wasm?download=" + Math.random()).then(function (r) { return r.arrayBuffer(); })
  .then(function () { done(performance.now() - started); });
"""
# A first visit's bytes, and a second visit's time against the loopback's first paint.
FIRST_VISIT_GOAL_MB = 3.6
SECOND_VISIT_GOAL = 1.10
# The emulation's own cost: the same time with it on, at a rate and latency no download here comes near.
CALIBRATION = ("an emulated link without limits, 1 GB/s, 0 ms", 1_000_000_000, 0, None)


def sizes(build, folder, name):
    wasm = os.path.join(build, folder, f"{name}.wasm")
    return tuple(os.path.getsize(wasm + suffix) for suffix in ("", ".gz", ".br"))


def emulate(chromium, link=None):
    """The browser's network as the link (bytes a second, milliseconds), or as it is."""
    if link is None:
        chromium.cdp("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                     uploadThroughput=-1)
    else:
        chromium.cdp("Network.emulateNetworkConditions", offline=False, latency=link[1], downloadThroughput=link[0],
                     uploadThroughput=link[0])


def wait_worker(chromium):
    """Until the page's worker controls it and has nothing left to install."""
    def ready():
        state = chromium.driver.execute_async_script(WORKER_STATE)
        return state.get("controller") and state.get("active") == "activated" and not state.get("pending")

    if not process.poll(60, ready, interval=0.2):
        raise browser.RoadError("the page's worker did not take over within 60 s")


def visits(build, url, runs, work):
    """A first visit in a fresh profile: the bytes the server sent until the worker's cache is made; then, the
    server stopped, the times of runs second visits."""
    server = browser.Server(build, os.path.join(work, "visits"))
    os.makedirs(server.work, exist_ok=True)
    with server, browser.Browser(os.path.join(work, "visits", "browser")) as chromium:
        first_paint(chromium, server.url + url, work)
        wait_worker(chromium)
        sent = sum(line[2] for line in server.requests())
        server.stop()
        return sent, [first_paint(chromium, server.url + url, work) for _ in range(runs)]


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
    parser.add_argument("--link-runs", type=int, default=5)
    arguments = parser.parse_args()
    build = os.path.abspath(arguments.build)
    for _, folder, name in PROGRAMS:
        if not os.path.isfile(os.path.join(build, folder, "index.html")):
            print(f"bench-web: no {folder}/index.html in {build}: make bench-web builds it", file=sys.stderr)
            return 1

    measured = {name: sizes(build, folder, name) for _, folder, name in PROGRAMS}
    times = {name: [] for _, _, name in PROGRAMS}
    linked, alone = {}, {}
    with tempfile.TemporaryDirectory() as work:
        with browser.Server(build, work) as server, browser.Browser(os.path.join(work, "browser")) as chromium:
            chromium.cdp("Network.enable")
            chromium.cdp("Network.setCacheDisabled", cacheDisabled=True)
            # Each run a first visit: neither the browser's cache nor the worker a run before installed.
            chromium.cdp("Network.setBypassServiceWorker", bypass=True)
            for run in range(arguments.runs):
                for _, folder, name in PROGRAMS:
                    times[name].append(first_paint(chromium, f"{server.url}{folder}/", work))
                print(f"bench-web: run {run + 1} of {arguments.runs}", file=sys.stderr, flush=True)
            for what, rate, latency, _ in LINKS + (CALIBRATION,):
                emulate(chromium, (rate, latency))
                linked[what] = [first_paint(chromium, f"{server.url}site/", work) for _ in range(arguments.link_runs)]
                alone[what] = [chromium.driver.execute_async_script(DOWNLOAD) / 1000
                               for _ in range(arguments.link_runs)]
                print(f"bench-web: over {what}", file=sys.stderr, flush=True)
            emulate(chromium)
        sent, second = visits(build, "site/", arguments.runs, work)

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

    print()
    print("| The program's page, headless Chromium | measured | goal |")
    print("|---|---:|---:|")
    print(f"| bytes the server sent on a first visit, brotli, up to the worker's cache made (MB) | {sent / mb:.2f} | "
          f"≤ {FIRST_VISIT_GOAL_MB:.1f} |")
    for what, _, _, goal in LINKS + (CALIBRATION,):
        print(f"| navigation to the drawn window over {what}, median of {arguments.link_runs} (s) | "
              f"{statistics.median(linked[what]):.2f} | {'' if goal is None else f'≤ {goal:.1f}'} |")
        print(f"| the .wasm's download alone over {what}, median of {arguments.link_runs} (s) | "
              f"{statistics.median(alone[what]):.2f} |  |")
    loopback = median[program] / 1000
    offline = statistics.median(second)
    print(f"| a second visit from the worker, the server stopped, median of {arguments.runs} (s) | {offline:.2f} | "
          f"≤ {SECOND_VISIT_GOAL:.2f} × {loopback:.2f} = {SECOND_VISIT_GOAL * loopback:.2f} |")
    print(f"| the same against the loopback's first paint | {offline / loopback:.2f} | ≤ {SECOND_VISIT_GOAL:.2f} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
