# The browser program on a page of two device pixels a CSS pixel: the chart at that density, its download and print.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# DenseWindowRoad: the page's devicePixelRatio set to SCALE through CDP (Emulation.setDeviceMetricsOverride) before
# the page opens; Qt's window canvas then has SCALE device pixels a CSS pixel and still fills the page; the worked
# example typed with Enter, and the chart on the page, at its place times SCALE in the screenshot's device pixels,
# equal in every one of them to the Linux build's chart drawn at SCALE (e2e_chart_check --scale), so the view drew
# at that ratio and kept its 640 x 480 CSS pixels; Uloz: the download the same 640 x 480 JPEG as at 1 x; Tlac: the
# print frame's picture the chart drawn at browser_road.PRINT_SCALE, whatever the screen's ratio; then the page at
# another ratio and size (ANOTHER_SCREEN), as when the browser's window goes to another screen and is resized there:
# the chart drawn again at that ratio.
#
# Leaves in OUT what browser_road.WindowRoad's steps leave: page-loading.png, window-input.png,
# chart-worked-example*.png (at SCALE), downloads/*.jpg, print-frame.png, print.pdf, print-page.png, and
# chart-another-screen*.png.
import json

from . import browser, browser_road, steps
from .process import RoadError

SCALE = 2
# The page's second ratio and its size in CSS pixels there. Qt's platform takes a new ratio when the page's size
# changes: the ratio alone changes nothing of Qt's window.
ANOTHER_SCREEN = (1.5, (1000, 750))
# The page's ratio, and Qt's window canvas: its place in the page in CSS pixels and its own size in device pixels.
CANVAS = """
var host = document.querySelector("#screen #qt-shadow-container");
var canvas = host && host.shadowRoot ? host.shadowRoot.querySelector("canvas.qt-window-content") : null;
var r = canvas ? canvas.getBoundingClientRect() : null;
return {
  ratio: devicePixelRatio, page: [innerWidth, innerHeight],
  canvas: canvas ? {place: [r.left, r.top, r.width, r.height], pixels: [canvas.width, canvas.height]} : null
};
"""


class DenseWindowRoad(browser_road.WindowRoad):
    """The window road's first chart, its download and its print, on a page of SCALE device pixels a CSS pixel."""

    scale = SCALE

    def emulate(self, width, height):
        self.browser.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height,
                         deviceScaleFactor=self.scale, mobile=False)

    def window(self):
        self.emulate(*browser.WINDOW_SIZE)
        super().window()
        self.check_page(*browser.WINDOW_SIZE)

    def check_page(self, width, height):
        """The page at the road's ratio and this size, and Qt's window canvas filling it at that ratio."""
        facts = self.browser.script(CANVAS)
        print(f"the page at its ratio: {json.dumps(facts)}", flush=True)
        if facts["ratio"] != self.scale or facts["page"] != [width, height]:
            raise RoadError(f"the page's devicePixelRatio and size are {facts['ratio']} and {facts['page']}")
        canvas = facts["canvas"]
        if not canvas or canvas["place"] != [0, 0, width, height]:
            raise RoadError("the program's window is not drawn into a canvas that fills the page")
        if canvas["pixels"] != [round(width * self.scale), round(height * self.scale)]:
            raise RoadError(f"Qt's window canvas holds {canvas['pixels']} device pixels, not {self.scale} a CSS pixel")
        shot = self.browser.screenshot()
        size = tuple(int.from_bytes(shot[at:at + 4], "big") for at in (16, 20))
        if size != (round(width * self.scale), round(height * self.scale)):
            raise RoadError(f"the screenshot is {size[0]} x {size[1]}, not the page's device pixels")

    def another_screen(self):
        """The page at ANOTHER_SCREEN's ratio and size: the chart on it drawn again at that ratio, the same result."""
        self.scale, size = ANOTHER_SCREEN
        self.emulate(*size)
        self.check_chart("chart-another-screen", steps.WORKED_EXAMPLE)
        self.check_page(*size)

    def run(self):
        self.browser.before_each_document(browser_road.PRINT_RECORDER)
        self.run_steps([
            (f"the page at devicePixelRatio {self.scale}, until the window replaces its white", self.window),
            ("both persons typed, Enter on Prepocitaj: the chart at the page's density", self.worked_example),
            ("Tab to Uloz, Enter, twice: two downloads of the 640 x 480 JPEG", self.save),
            ("Shift+Tab to Tlac, Enter: the print frame", self.print_chart),
            (f"the page at devicePixelRatio {ANOTHER_SCREEN[0]} and another size: the chart drawn again",
             self.another_screen),
        ])
