# Runs one of the browser program's roads in headless Chromium against the Linux build's drawing of the chart.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: web_e2e.py page|window|window_scale2|progress|offline|accessibility SITE TOOL OUT_DIR
# SITE is the browser build's served folder (build-web/site), TOOL the Linux build's e2e_chart_check, or for the
# accessibility road its window_spoken_texts. The roads are testing/road/browser_road.py's, window_scale2 (the page
# at devicePixelRatio 2) browser_dense_road.py's, accessibility (Chromium's accessibility tree)
# browser_a11y_road.py's; they leave their screenshots and files in OUT_DIR. Without the browser build the road is
# skipped (exit 77), saying so.
import argparse
import os
import sys
import tempfile
import time

from road import browser_a11y_road, browser_dense_road, browser_road, process, steps

ROADS = {"page": browser_road.PageRoad, "window": browser_road.WindowRoad,
         "window_scale2": browser_dense_road.DenseWindowRoad, "progress": browser_road.ProgressRoad,
         "offline": browser_road.OfflineRoad, "accessibility": browser_a11y_road.AccessibilityRoad}


def main():
    process.exit_on_signals()
    parser = argparse.ArgumentParser(description="a road of the browser program")
    parser.add_argument("road", choices=ROADS)
    parser.add_argument("site")
    parser.add_argument("tool")
    parser.add_argument("out")
    arguments = parser.parse_args()
    site, out = os.path.abspath(arguments.site), os.path.abspath(arguments.out)
    started = time.monotonic()
    try:
        browser_road.browser.skip_without_site(site)
    except process.Skip as reason:
        print(f"SKIPPED: {reason}", flush=True)
        return 77
    steps.fresh_out(out)
    with tempfile.TemporaryDirectory() as work:
        os.chmod(work, 0o700)
        try:
            if arguments.road in ("page", "progress"):
                road = ROADS[arguments.road](site, out, work)
            else:
                road = ROADS[arguments.road](site, out, work, os.path.abspath(arguments.tool))
            with road:
                road.run()
        except process.RoadError as error:
            print(f"FAILED on the {arguments.road} road: {error}", flush=True)
            return 1
    print(f"passed the {arguments.road} road in {time.monotonic() - started:.0f} s; screenshots in {out}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
