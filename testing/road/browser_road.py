# The browser program's roads: its page, and the window driven key by key, checked against the Linux build's chart.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# PageRoad: the page's title and language, its Slovak text while the program loads, the window filling the page,
# the browser's language and time zone, the .wasm sent compressed; then, in a browser without WebAssembly, the page's
# Slovak message and no program downloaded.
# ProgressRoad: over an emulated 10 Mbit/s link with 40 ms of latency, the page's Slovak progress bar while the
# program downloads, its value rising to 100, then the window.
# OfflineRoad: from a copy of the site, a first visit and its worker's cache, no installability errors; the server
# stopped: a second visit shows the window and calculates; a new build on the server: the next visit brings its
# page and files whole and leaves only its cache; the server stopped again: the new build, offline; a server whose
# files are not all of the build its worker lists: that worker is not installed, the kept build stays.
# WindowRoad: the worked example typed with Enter, the chart on the page equal to the Linux build's drawing pixel for
# pixel (the time cell masked, its time one of the calculation's seconds); Uloz twice: two downloads, each byte for
# byte the Linux build's JPEG of that chart and time; Tlac: print() called in a frame whose document holds only the
# loaded picture of the chart drawn at PRINT_SCALE, every pixel the Linux build's drawing at that scale, and that
# document printed to PDF by the same browser, with the chart in the upper half inside the margins; Novy vypocet with
# the fields kept and one corrected; a second pair of names with diacritics; the fields' context menu in Slovak (read
# by OCR, and its Undo, "&Späť", taken by its mnemonic); an impossible date's error box, its title and text read by
# OCR, and once more from the keyboard it gives back to Prepocitaj.
#
# Leaves in OUT: page-window.png and no-webassembly.png (PageRoad); progress.png (ProgressRoad); offline-first.png,
# offline-second.png, chart-offline.png (-expected, -diff), offline-new-build.png, offline-new-build-offline.png,
# offline-mixed-build.png (OfflineRoad); page-loading.png, window-input.png, chart-*.png
# (screenshot, -expected, -diff), downloads/*.jpg, print-frame.png, print.pdf, print-page.png, context-menu.png,
# error-box.png, error-box-closed.png, error-box-again.png, error-box-again-closed.png (WindowRoad).
import base64
import filecmp
import hashlib
import json
import os
import re
import shutil
import socket
import subprocess
import time

from . import browser, chart_compare, process, steps
from .process import RoadError

# The chart's top left corner lies in the page where it lies in the window (chart_compare.CHART_ORIGIN): the window
# fills the page from its top left corner, without a frame.
# The first person's name field in the page: its box at 152,64, the field at 170,68 in it, 167 x 24 (the window's
# description, app/window_layout.h).
FIRST_NAME_FIELD = (152 + 170 + 167 // 2, 64 + 68 + 24 // 2)
CHART_SIZE = (640, 480)
# The print frame's picture is the chart drawn at this many device pixels a chart pixel, whatever the screen's.
PRINT_SCALE = 4
DOWNLOAD = "kondiciogram.jpg"
# The browser's name for a second download of the same name, rather than replacing the first.
SECOND_DOWNLOAD = "kondiciogram (1).jpg"
# A second pair, with the diacritics of Slovak names, each typed key by key.
DIACRITICS = ("7", "9", "1985", "Ľubomír Šťastný", "", "28", "2", "1988", "Žofia Ďurčová", "Päťková")
# The fields' context menu in Qt's Slovak translation, its two items that a field with typed text offers, Späť and
# Vybrať všetko, as OCR reads them (the greyed items it does not read).
CONTEXT_MENU = ("Spat", "Vybrat")
ERROR_TITLE = "Chyba"
ERROR_TEXT = "Zadane vstupne udaje su chybne!"
NO_WEBASSEMBLY = "Kondiciogram sa v tomto prehliadači nedá spustiť: prehliadač nepodporuje WebAssembly"
LOADING = "Kondiciogram sa načítava…"
# The page's white, and how long the program may take to replace it with its window.
WHITE = (255, 255, 255)
START_SECONDS = 60
# The printed page is A4, read back at this resolution; the chart's margin is the desktop's (app/export/chart_print.h:
# 150 pixels at 1200 dpi).
A4_INCHES = (8.27, 11.69)
PDF_DPI = 150
MARGIN_INCHES = 150 / 1200
# How closely the page must hold the chart where it must be (normalised cross-correlation, 1 for the same pixels),
# after printing and reading back at another scale, and the pixels of rounding that may put it beside that place.
PRINT_CORRELATION = 0.8
PRINT_SLACK = 2

# Every document the browser opens gets this first: print() is recorded, with the document it was called in, rather
# than opening the print dialog; the record goes to the top document's __prints.
PRINT_RECORDER = """
(function () {
  window.print = function () {
    var images = Array.prototype.slice.call(document.images);
    var record = {
      argumentCount: arguments.length, top: window === window.top, url: location.href,
      frameId: window.frameElement ? window.frameElement.id : null,
      body: Array.prototype.map.call(document.body.children, function (e) { return e.tagName; }),
      text: document.body.innerText, html: document.documentElement.outerHTML,
      images: images.map(function (i) {
        return {complete: i.complete, width: i.naturalWidth, height: i.naturalHeight};
      }),
      pixels: null
    };
    if (images.length === 1 && images[0].complete) {
      var canvas = document.createElement("canvas");
      canvas.width = images[0].naturalWidth;
      canvas.height = images[0].naturalHeight;
      canvas.getContext("2d").drawImage(images[0], 0, 0);
      record.pixels = canvas.toDataURL("image/png");
    }
    var top = window.top;
    (top.__prints = top.__prints || []).push(record);
  };
})();
"""
# What the page shows while the program loads, seen as soon as the page's own parts are there.
LOADING_RECORDER = """
document.addEventListener("DOMContentLoaded", function () {
  var status = document.getElementById("status");
  window.__loading = status ? {text: status.textContent, shown: getComputedStyle(status).display !== "none"} : null;
});
"""
WITHOUT_WEBASSEMBLY = "delete window.WebAssembly;"
# The browser's timing of the .wasm: its bytes as they came (encoded) and as decoded.
WASM_TIMING = """
return performance.getEntriesByType("resource").filter(function (e) {
  return e.name.split("?")[0].endsWith(".wasm");
}).map(function (e) { return {encoded: e.encodedBodySize, decoded: e.decodedBodySize}; });
"""
# Where the page puts Qt's screen, and Qt's screen its windows: the screen's element (the page's #screen) holds Qt's
# #qt-shadow-container, whose shadow root holds a canvas of the class qt-window-content for each window, the
# program's first. Each place as [left, top, width, height] in the page.
SCREEN_LAYOUT = """
function place(element) {
  var r = element.getBoundingClientRect();
  return [r.left, r.top, r.width, r.height];
}
var screen = document.getElementById("screen");
var host = screen.querySelector("#qt-shadow-container");
var shadow = host ? host.shadowRoot : null;
return {
  page: [innerWidth, innerHeight], screen: place(screen),
  status: getComputedStyle(document.getElementById("status")).display, shadow: !!shadow,
  windows: shadow ? Array.prototype.map.call(shadow.querySelectorAll("canvas.qt-window-content"), place) : []
};
"""


def linux_environment(work):
    """The environment in which the Linux build draws and encodes what the browser must show: Slovak, in the browser's
    time zone, offscreen. Where the machine has no Slovak locale compiled, one is compiled into work (no root)."""
    env = dict(os.environ, LANG="sk_SK.UTF-8", TZ=browser.TIME_ZONE, QT_QPA_PLATFORM="offscreen")
    env.setdefault("XDG_RUNTIME_DIR", work)
    env.pop("LC_ALL", None)
    env.pop("LANGUAGE", None)
    known = subprocess.run(["locale", "-a"], capture_output=True, text=True, check=False).stdout.split()
    if not {"sk_SK.utf8", "sk_SK.UTF-8"} & set(known):
        locales = os.path.join(work, "locales")
        process.compile_locale("sk_SK", locales)
        env["LOCPATH"] = locales
    return env


def pixel(png, x, y, work):
    """The colour of one pixel of a PNG's bytes, through ImageMagick."""
    path = os.path.join(work, "probe.png")
    with open(path, "wb") as file:
        file.write(png)
    text = process.run(["convert", path, "-crop", f"1x1+{x}+{y}", "-depth", "8", "-format",
                        "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]", "info:"], None)
    return tuple(int(value) for value in text.split())


class _Road:
    """What both roads share: the browser, its server, the out folder, the page's start."""

    def __init__(self, site, out, work):
        self.site = site
        self.out = out
        self.work = work
        self.browser = browser.Browser(os.path.join(work, "browser"))
        self.server = browser.Server(site, work)

    def __enter__(self):
        os.makedirs(self.browser.work, exist_ok=True)
        self.server.start()
        try:
            self.browser.start()
        except Exception:
            self.server.stop()
            raise
        return self

    def __exit__(self, *_):
        try:
            self.browser.stop()
        finally:
            self.server.stop()

    def open_page(self):
        started = time.monotonic()
        self.browser.driver.get(self.server.url)
        return started

    def wait_window(self, started):
        """Polls screenshots until the window's background has replaced the page's white; the seconds it took."""
        shot = {}

        def shown():
            shot["png"] = self.browser.screenshot()
            return pixel(shot["png"], 4, 4, self.work) != WHITE

        browser.wait_for(shown, START_SECONDS, "the program's window did not replace the page's white")
        return time.monotonic() - started

    def run_steps(self, road):
        steps.take_road(road, lambda: self.browser.screenshot(os.path.join(self.out, "failure-page.png")))


class PageRoad(_Road):
    """The page itself, with and without WebAssembly."""

    def run(self):
        self.run_steps([("the page while the program loads, then the window", self.page),
                        ("a browser without WebAssembly: the page's message", self.without_webassembly)])

    def page(self):
        self.browser.before_each_document(LOADING_RECORDER)
        started = self.open_page()
        facts = self.browser.script("return {title: document.title, lang: document.documentElement.lang, "
                                    "language: navigator.language, zone: Intl.DateTimeFormat().resolvedOptions()"
                                    ".timeZone, loading: window.__loading}")
        print(f"page: {json.dumps(facts, ensure_ascii=False)}", flush=True)
        if facts["title"] != "Kondiciogram" or facts["lang"] != "sk":
            raise RoadError(f"the page's title and language are {facts['title']!r} and {facts['lang']!r}")
        if facts["language"] != browser.LANGUAGE or facts["zone"] != browser.TIME_ZONE:
            raise RoadError("the browser's language or time zone is not the road's")
        if facts["loading"] != {"text": LOADING, "shown": True}:
            raise RoadError(f"the page did not show {LOADING!r} while loading: {facts['loading']}")
        seconds = self.wait_window(started)
        print(f"the window replaced the page's white {seconds:.1f} s after the navigation", flush=True)
        self.browser.screenshot(os.path.join(self.out, "page-window.png"))
        layout = self.browser.script(SCREEN_LAYOUT)
        print(f"the page's layout: {json.dumps(layout)}", flush=True)
        page = [0, 0, layout["page"][0], layout["page"][1]]
        if layout["screen"] != page or layout["status"] != "none":
            raise RoadError("Qt's screen does not fill the page, or the loading text still shows")
        if not layout["shadow"] or not layout["windows"] or layout["windows"][0] != page:
            raise RoadError("the program's window is not drawn into a canvas of Qt's screen that fills the page")
        self.check_compressed()

    def check_compressed(self):
        """The .wasm came compressed, as the server's log and the browser's timing of it both say."""
        timing = self.browser.script(WASM_TIMING)
        sent = [line for line in self.server.requests() if re.match(r"GET /[^ ?]+\.wasm[? ]", line[0])]
        print(f"the .wasm: sent {json.dumps(sent)}; the browser's timing {json.dumps(timing)}", flush=True)
        if len(sent) != 1 or sent[0][3] not in ("br", "gzip") or len(timing) != 1:
            raise RoadError("the .wasm was not sent once, compressed")
        if not 0 < timing[0]["encoded"] < timing[0]["decoded"]:
            raise RoadError("the browser did not get the .wasm compressed")

    def without_webassembly(self):
        self.browser.before_each_document(WITHOUT_WEBASSEMBLY)
        self.browser.driver.get(self.server.url)
        facts = self.browser.script("return {status: document.getElementById('status').textContent, "
                                    "shown: getComputedStyle(document.getElementById('status')).display, "
                                    "screen: getComputedStyle(document.getElementById('screen')).display, "
                                    "fetched: performance.getEntriesByType('resource').map(function (e) "
                                    "{ return e.name.split('?')[0].split('/').pop(); })}")
        self.browser.screenshot(os.path.join(self.out, "no-webassembly.png"))
        print(f"without WebAssembly: {json.dumps(facts, ensure_ascii=False)}", flush=True)
        if not facts["status"].startswith(NO_WEBASSEMBLY) or facts["shown"] == "none" or facts["screen"] != "none":
            raise RoadError("a browser without WebAssembly is not told so in Slovak")
        if any(name.endswith((".wasm", ".js")) and name != "qtloader.js" for name in facts["fetched"]):
            raise RoadError(f"a browser without WebAssembly still downloads the program: {facts['fetched']}")


class WindowRoad(_Road):
    """The window in the page, from the keyboard, against the Linux build's e2e_chart_check."""

    # The page's device pixels a CSS pixel, at which the window shows the chart.
    scale = 1

    def __init__(self, site, out, work, chart_check):
        super().__init__(site, out, work)
        self.chart_check = chart_check
        self.linux_env = linux_environment(work)
        self.calculated_at = None
        self.shown = None  # the fields of the chart on the page

    # ---- The keyboard, as steps.py drives a program.

    def type(self, text):
        self.browser.type(text)

    def key(self, *keys):
        self.browser.key(*keys)

    # ---- Pieces.

    def calculate(self):
        self.calculated_at = int(time.time())
        steps.calculate(self)

    def check_chart(self, name, fields):
        """Polls until the page shows the chart of these fields, calculated since the last calculate(); leaves the
        JPEG the Linux build makes of it, at the time shown, as NAME-expected.jpg in the work folder."""
        files = tuple(os.path.join(self.out, f"{name}{suffix}.png") for suffix in ("", "-expected", "-diff"))
        origin = tuple(round(at * self.scale) for at in chart_compare.CHART_ORIGIN)
        if not chart_compare.wait_for_chart(self.browser.screenshot, self.chart_check, self.linux_env, files, fields,
                                            origin, self.calculated_at, self.scale,
                                            jpeg=os.path.join(self.work, f"{name}-expected.jpg"),
                                            picture=self.picture(name)):
            raise RoadError(f"the chart on the page ({files[0]}) is not the chart of: {' '.join(fields)}; see "
                            f"{files[2]}")
        self.shown = name

    def picture(self, name):
        """Where check_chart leaves the 640 x 480 picture of the chart NAME at the time shown."""
        return os.path.join(self.work, f"{name}-picture.png")

    def wait_download(self, name, count):
        browser.wait_for(lambda: len(self.browser.downloaded()) >= count and name in self.browser.downloaded(), 20,
                         f"no download {name!r}; the downloads: {self.browser.downloaded()}")
        return os.path.join(self.browser.downloads, name)

    # ---- The steps.

    def window(self):
        started = self.open_page()
        self.browser.screenshot(os.path.join(self.out, "page-loading.png"))
        seconds = self.wait_window(started)
        print(f"the window is on the page {seconds:.1f} s after the navigation", flush=True)

    def worked_example(self):
        steps.type_both_persons(self, steps.WORKED_EXAMPLE)
        self.browser.screenshot(os.path.join(self.out, "window-input.png"))
        self.calculate()
        self.check_chart("chart-worked-example", steps.WORKED_EXAMPLE)

    def save(self):
        """From Novy vypocet: Tab to Uloz, Enter, twice: two downloads of the same bytes, the first one kept."""
        self.key("Tab")
        expected = os.path.join(self.work, f"{self.shown}-expected.jpg")
        self.key("Return")
        first = self.wait_download(DOWNLOAD, 1)
        if not filecmp.cmp(first, expected, shallow=False):
            raise RoadError(f"the download {first} is not the Linux build's JPEG of the chart on the page")
        print(f"downloaded {DOWNLOAD}: the Linux build's JPEG of the chart, byte for byte "
              f"({os.path.getsize(first)} bytes)", flush=True)
        self.key("Return")
        second = self.wait_download(SECOND_DOWNLOAD, 2)
        if not filecmp.cmp(second, expected, shallow=False) or not filecmp.cmp(first, expected, shallow=False):
            raise RoadError("the second download is not the same JPEG, or the first one changed")
        print(f"saved again: {SECOND_DOWNLOAD} beside it, the first one kept; downloads: {self.browser.downloaded()}",
              flush=True)
        saved = os.path.join(self.out, "downloads")
        shutil.rmtree(saved, ignore_errors=True)
        shutil.copytree(self.browser.downloads, saved)

    def print_chart(self):
        """From Uloz, Shift+Tab twice to Tlac, Enter: print() in a frame that holds only the chart."""
        self.key("shift+Tab", "shift+Tab", "Return")
        browser.wait_for(lambda: self.browser.script("return (window.__prints || []).length") > 0, 20,
                         "print() was not called")
        time.sleep(0.5)
        prints = self.browser.script("return window.__prints")
        if len(prints) != 1:
            raise RoadError(f"print() was called {len(prints)} times")
        record = prints[0]
        print("print(): " + json.dumps({key: record[key] for key in ("argumentCount", "top", "url", "frameId", "body",
                                                                      "text", "images")}, ensure_ascii=False),
              flush=True)
        if record["top"] or record["argumentCount"] != 0 or record["body"] != ["IMG"] or record["text"].strip():
            raise RoadError("print() did not run in a frame whose document holds only the picture")
        size = tuple(side * PRINT_SCALE for side in CHART_SIZE)
        if record["images"] != [{"complete": True, "width": size[0], "height": size[1]}]:
            raise RoadError(f"the printed picture is not a loaded {size[0]} x {size[1]} image")
        frame = os.path.join(self.out, "print-frame.png")
        with open(frame, "wb") as file:
            file.write(base64.b64decode(record["pixels"].partition(",")[2]))
        expected = os.path.join(self.work, "print-expected.png")
        picture = os.path.join(self.work, "print-picture.png")
        # Its every pixel is the chart's at PRINT_SCALE: the chart check at the origin, with the calculation's times;
        # and the time it shows is the one on the screen, whose 640 x 480 picture is then the same.
        shown, log = chart_compare.check_once(self.chart_check, self.linux_env, frame, expected,
                                              os.path.join(self.out, "print-frame-diff.png"), self.fields_shown(),
                                              (0, 0), (self.calculated_at, int(time.time())), PRINT_SCALE,
                                              picture=picture)
        print(f"the printed picture: {log.strip()}", flush=True)
        if not shown or not filecmp.cmp(picture, self.picture(self.shown), shallow=False):
            raise RoadError(f"the printed picture's pixels are not those of the chart on the page drawn at "
                            f"{PRINT_SCALE:g} x")
        self.check_printed_page(record["html"], expected)
        if self.browser.script("return document.querySelectorAll('iframe').length") != 1:
            raise RoadError("the page holds more than the one print frame")

    def check_printed_page(self, html, chart):
        """The frame's document printed to PDF by the same browser, A4: one page, the chart in the upper half."""
        driver = self.browser.driver
        main = driver.current_window_handle
        driver.switch_to.new_window("tab")
        try:
            self.browser.before_each_document(PRINT_RECORDER)
            driver.get("data:text/html;base64," + base64.b64encode(html.encode()).decode())
            browser.wait_for(lambda: driver.execute_script("return (window.__prints || []).length") > 0, 20,
                             "the printed document did not print itself once its picture had loaded")
            pdf = base64.b64decode(self.browser.cdp("Page.printToPDF", preferCSSPageSize=True, printBackground=False,
                                                    paperWidth=A4_INCHES[0], paperHeight=A4_INCHES[1],
                                                    displayHeaderFooter=False)["data"])
        finally:
            driver.close()
            driver.switch_to.window(main)
        path = os.path.join(self.out, "print.pdf")
        with open(path, "wb") as file:
            file.write(pdf)
        info = process.run(["pdfinfo", path], None)
        pages = re.search(r"^Pages:\s+(\d+)", info, re.M)
        print(f"print.pdf: {pages.group(1) if pages else '?'} page(s)", flush=True)
        if not pages or pages.group(1) != "1":
            raise RoadError("the printed document is not one page")
        process.run(["pdftoppm", "-r", str(PDF_DPI), "-png", "-singlefile", path,
                     os.path.join(self.out, "print-page")], None, timeout=60)
        page = os.path.join(self.out, "print-page.png")
        width, height = (int(side) for side in process.run(["identify", "-format", "%w %h", page], None).split())
        margin = MARGIN_INCHES * PDF_DPI
        place = (round(margin), round(margin), round(width - 2 * margin), round(height / 2 - 2 * margin))
        # The chart, scaled as the browser scales it, against the page where it must be, give or take the two pixels
        # that the millimetres and the rasteriser's rounding leave: their normalised cross-correlation, which a chart
        # a tenth of an inch off loses.
        scaled = os.path.join(self.work, "print-chart-scaled.png")
        process.run(["convert", chart, "-filter", "box", "-resize", f"{place[2]}x{place[3]}!", scaled], None,
                    timeout=60)

        def correlation(dx, dy):
            crop = os.path.join(self.work, "print-crop.png")
            process.run(["convert", page, "-crop", f"{place[2]}x{place[3]}+{place[0] + dx}+{place[1] + dy}", "+repage",
                         crop], None, timeout=60)
            result = subprocess.run(["compare", "-metric", "NCC", crop, scaled, "null:"], capture_output=True,
                                    text=True, timeout=60, check=False)
            match = re.match(r"\s*([0-9.eE+-]+)", result.stderr + result.stdout)
            return float(match.group(1)) if match else 0.0

        best = max((correlation(dx, dy), dx, dy) for dx in range(-PRINT_SLACK, PRINT_SLACK + 1)
                   for dy in range(-PRINT_SLACK, PRINT_SLACK + 1))
        away = correlation(best[1] + PDF_DPI // 10, best[2] + PDF_DPI // 10)
        # Nothing else on the page: the margins above and left of the chart and the whole lower half are white.
        blank = [(width, place[1] - 1, 0, 0), (place[0] - 1, height, 0, 0),
                 (width, height // 2, 0, height - height // 2)]
        darkest = min(float(process.run(["convert", page, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "Gray",
                                         "-format", "%[fx:minima]", "info:"], None)) for w, h, x, y in blank)
        print(f"the printed page, {width} x {height} at {PDF_DPI} dpi: the chart in the upper half between "
              f"{MARGIN_INCHES * 25.4:.3f} mm margins, correlation {best[0]:.3f} at {best[1]:+d},{best[2]:+d} px from "
              f"{place[0]},{place[1]}; a tenth of an inch further {away:.3f}; the darkest pixel outside it "
              f"{darkest:.2f}",
              flush=True)
        if best[0] < PRINT_CORRELATION or away > best[0] / 2 or darkest < 0.98:
            raise RoadError(f"the printed page ({page}) does not show the chart where it must be, and only there")

    def fields_shown(self):
        return {"chart-worked-example": steps.WORKED_EXAMPLE, "chart-corrected": steps.CORRECTED,
                "chart-diacritics": DIACRITICS}[self.shown]

    def correction(self):
        """From Tlac, Tab to Novy vypocet, Enter: the fields kept; Enter to the second person's day, typed over."""
        self.key("Tab")
        steps.new_calculation(self)
        steps.enter_fields(self, ("",) * 5 + ("4",) + ("",) * 4)
        self.calculate()
        self.check_chart("chart-corrected", steps.CORRECTED)

    def diacritics(self):
        steps.new_calculation(self)
        steps.type_both_persons(self, DIACRITICS)
        self.calculate()
        self.check_chart("chart-diacritics", DIACRITICS)

    def context_menu(self):
        """Novy vypocet, Enter to the first name, a letter typed over it; the field's context menu, and its Undo by
        the Slovak mnemonic (Späť: s, where the English one would be u) brings the name back."""
        steps.new_calculation(self)
        steps.enter_fields(self, ("",) * 3)
        self.type("X")
        self.browser.context_click(*FIRST_NAME_FIELD)
        # OCR's English model reads the menu's Slovak words without their diacritics.
        self.wait_texts(os.path.join(self.out, "context-menu.png"), CONTEXT_MENU)
        print(f"the context menu shows {CONTEXT_MENU}", flush=True)
        self.key("s")
        # The keyboard is still in the name field: Enter on along the chain to Prepocitaj.
        steps.enter_fields(self, ("",) * (steps.FIELD_COUNT - 3))
        self.calculate()
        self.check_chart("chart-diacritics", DIACRITICS)

    def read_page(self, file):
        """The page's texts as OCR reads them from a screenshot, kept as file; Qt draws every text into its canvas."""
        self.browser.screenshot(file)
        enlarged = os.path.join(self.work, "ocr.png")
        process.run(["convert", file, "-resize", "200%", "-colorspace", "Gray", enlarged], None, timeout=60)
        return process.run(["tesseract", enlarged, "-", "-l", "eng"], None, timeout=60)

    def wait_texts(self, file, texts, shown=True):
        """Polls until every one of texts is on the page (or, with shown False, none is); what OCR read last."""
        read = {"text": ""}

        def found():
            read["text"] = self.read_page(file)
            return all((text in read["text"]) == shown for text in texts)

        if not process.poll(3, found, interval=0.3):
            raise RoadError(f"the page does {'not ' if shown else ''}show {texts}; OCR read: {read['text']!r}")
        return read["text"]

    def impossible_date(self):
        """Novy vypocet, 31.2., Prepocitaj: the box "Chyba" and its text; Enter closes it and the keyboard is back on
        Prepocitaj, whose next Enter opens it again."""
        steps.new_calculation(self)
        steps.walk_to_prepocitaj(self, steps.IMPOSSIBLE_DATE)
        for attempt in ("", "-again"):
            self.key("Return")
            self.wait_texts(os.path.join(self.out, f"error-box{attempt}.png"), (ERROR_TITLE, ERROR_TEXT))
            print(f'the box "{ERROR_TITLE}" shows "{ERROR_TEXT}"', flush=True)
            steps.answer(self, "Return")
            self.wait_texts(os.path.join(self.out, f"error-box{attempt}-closed.png"), (ERROR_TEXT,), shown=False)
            print("Enter closed it", flush=True)

    def run(self):
        self.browser.before_each_document(PRINT_RECORDER)
        self.run_steps([
            ("the page, until the window replaces its white", self.window),
            ("both persons typed, Enter on Prepocitaj", self.worked_example),
            ("Tab to Uloz, Enter, twice: two downloads", self.save),
            ("Shift+Tab to Tlac, Enter: the print frame", self.print_chart),
            ("Tab to Novy vypocet, Enter to the second person's day, a new day typed over it", self.correction),
            ("Novy vypocet, a pair of names with diacritics", self.diacritics),
            ("Novy vypocet, the first name's context menu in Slovak", self.context_menu),
            ("Novy vypocet, 31.2., Prepocitaj: the error box", self.impossible_date),
        ])


# ---- The page on a slow link, and offline.

# The page's progress bar (app/web/index.html) as a screen reader hears it and as it reads.
PROGRESS_LABEL = "Sťahovanie programu"
PROGRESS_TEXT = "Stiahnuté {} %"
# The slow link of ProgressRoad: 10 Mbit/s each way, 40 ms of latency.
SLOW_LINK = {"latency": 40, "downloadThroughput": 10_000_000 / 8, "uploadThroughput": 10_000_000 / 8}
# Every change of the progress bar's value or visibility, with what it then says, in the top document's __progress.
PROGRESS_RECORDER = """
(function () {
  var seen = [];
  window.__progress = seen;
  new MutationObserver(function (records) {
    records.forEach(function (record) {
      var bar = record.target;
      if (bar.id !== "progress")
        return;
      var text = document.getElementById("progress-text");
      var status = document.getElementById("status");
      seen.push({now: bar.getAttribute("aria-valuenow"), hidden: bar.hidden, role: bar.getAttribute("role"),
                 label: bar.getAttribute("aria-label"), valuetext: bar.getAttribute("aria-valuetext"),
                 range: [bar.getAttribute("aria-valuemin"), bar.getAttribute("aria-valuemax")],
                 text: text ? text.textContent : null, status: status ? status.textContent : null});
    });
  }).observe(document, {subtree: true, attributes: true, attributeFilter: ["aria-valuenow", "hidden"]});
})();
"""
# The page's worker and the origin's caches, as the page sees them: the worker's script, its state, and each cache's
# entries by path.
WORKER_STATE = """
var done = arguments[arguments.length - 1];
(async function () {
  var registration = await navigator.serviceWorker.getRegistration();
  var entries = {};
  for (var name of await caches.keys()) {
    var cache = await caches.open(name);
    entries[name] = (await cache.keys()).map(function (r) { return new URL(r.url).pathname; }).sort();
  }
  var controller = navigator.serviceWorker.controller;
  return {controller: controller ? controller.scriptURL : null,
          active: registration && registration.active ? registration.active.state : null,
          pending: !!(registration && (registration.installing || registration.waiting)), caches: entries};
})().then(done, function (error) { done({error: String(error)}); });
"""
# What the page gets for one of its files by a fetch of its own, through the worker where one controls it.
PAGE_FETCH = """
var done = arguments[arguments.length - 1];
fetch(arguments[0]).then(function (r) { return r.text(); }).then(done, function (e) { done("failed: " + e); });
"""
# The versions the page asks for its files with.
PAGE_VERSIONS = """
return performance.getEntriesByType("resource").map(function (e) { return new URL(e.name).searchParams.get("v"); })
  .filter(function (v) { return v !== null; });
"""
WORKER_SECONDS = 60


def worker_files(text):
    """The worker's (name, SHA-256) list and its two versions, FILES_VERSION and CACHE_VERSION."""
    files = re.search(r"const FILES = \[(.*?)\];", text, re.S)
    versions = [re.search(rf'const {name} = "([0-9a-f]+)";', text) for name in ("FILES_VERSION", "CACHE_VERSION")]
    if not files or not all(versions):
        raise RoadError("the page's worker does not list its files and versions")
    return [tuple(entry) for entry in json.loads(f"[{files.group(1)}]")], [match.group(1) for match in versions]


def _version(lines):
    return hashlib.sha256("".join(f"{digest}  {name}\n" for name, digest in lines).encode()).hexdigest()[:16]


def new_build(site, name, data):
    """Turns the build in site into another that differs in the file name alone, as the build would make it: the new
    sums in the worker, the versions made of them in the worker and the page. The changed files' compressed copies go,
    so the server sends those files as they are. Returns the new build's cache version."""
    worker_path, page_path = os.path.join(site, "service-worker.js"), os.path.join(site, "index.html")
    with open(worker_path, encoding="utf-8") as file:
        worker = file.read()
    files, (files_version, cache_version) = worker_files(worker)
    sums = dict(files)
    with open(os.path.join(site, name), "wb") as file:
        file.write(data)
    sums[name] = hashlib.sha256(data).hexdigest()
    new_files_version = _version([(n, sums[n]) for n, _ in files if n != "index.html"])
    with open(page_path, encoding="utf-8") as file:
        page = file.read().replace(files_version, new_files_version)
    with open(page_path, "w", encoding="utf-8") as file:
        file.write(page)
    sums["index.html"] = hashlib.sha256(page.encode()).hexdigest()
    new_cache_version = _version([(n, sums[n]) for n, _ in files])
    for old, new in ((files_version, new_files_version), (cache_version, new_cache_version)):
        worker = worker.replace(f'"{old}"', f'"{new}"')
    for entry, _ in files:
        worker = re.sub(rf'\["{re.escape(entry)}", "[0-9a-f]+"\]', f'["{entry}", "{sums[entry]}"]', worker)
    with open(worker_path, "w", encoding="utf-8") as file:
        file.write(worker)
    for changed in (name, "index.html", "service-worker.js"):
        for suffix in (".br", ".gz"):
            if os.path.exists(os.path.join(site, changed + suffix)):
                os.remove(os.path.join(site, changed + suffix))
    return new_cache_version


class ProgressRoad(_Road):
    """The page's progress bar over a slow link."""

    def run(self):
        self.run_steps([("over 10 Mbit/s and 40 ms: the progress bar, then the window", self.progress)])

    def progress(self):
        self.browser.before_each_document(PROGRESS_RECORDER)
        self.browser.cdp("Network.enable")
        self.browser.cdp("Network.emulateNetworkConditions", offline=False, **SLOW_LINK)
        started = self.open_page()
        browser.wait_for(lambda: self.browser.script("return !document.getElementById('progress').hidden"), 30,
                         "the page showed no progress bar")
        self.browser.screenshot(os.path.join(self.out, "progress.png"))
        seconds = self.wait_window(started)
        print(f"over the slow link, the window is on the page {seconds:.1f} s after the navigation", flush=True)
        seen = self.browser.script("return window.__progress")
        shown = [record for record in seen if not record["hidden"]]
        values = [int(record["now"]) for record in shown]
        print(f"the progress bar showed {len(shown)} times, its values {sorted(set(values))}; the first: "
              f"{json.dumps(shown[:1], ensure_ascii=False)}", flush=True)
        for record in shown:
            text = PROGRESS_TEXT.format(record["now"])
            if (record["role"], record["label"], record["range"], record["valuetext"], record["text"],
                    record["status"]) != ("progressbar", PROGRESS_LABEL, ["0", "100"], text, text, LOADING):
                raise RoadError(f"the progress bar is not the page's Slovak one, beside its loading text: {record}")
        if values != sorted(values) or len(set(values)) < 3 or values[-1] != 100:
            raise RoadError(f"the progress bar's value does not rise to 100: {values}")
        if not seen[-1]["hidden"] or not self.browser.script("return document.getElementById('progress').hidden"):
            raise RoadError("the progress bar still shows beside the window")


class OfflineRoad(WindowRoad):
    """The page's worker, from a copy of the site that the road may change as a new build would."""

    def __init__(self, site, out, work, chart_check):
        copy = os.path.join(work, "site")
        shutil.copytree(site, copy)
        super().__init__(copy, out, work, chart_check)
        with open(os.path.join(copy, "service-worker.js"), encoding="utf-8") as file:
            self.files, (_, self.cache_version) = worker_files(file.read())

    def worker_state(self, cache_version):
        """Polls until the page's worker controls the page with one cache of cache_version holding every file."""
        state = {}
        wanted = sorted(f"/{name}" for name, _ in self.files)

        def ready():
            state.update(self.browser.driver.execute_async_script(WORKER_STATE))
            names = list(state.get("caches", {}))
            return (state.get("controller") and state.get("active") == "activated" and not state.get("pending")
                    and len(names) == 1 and names[0].endswith(f" {cache_version}")
                    and state["caches"][names[0]] == wanted)

        if not process.poll(WORKER_SECONDS, ready, interval=0.5):
            raise RoadError(f"the page's worker has not kept the build {cache_version} alone: {json.dumps(state)}")
        return state

    def stop_server(self):
        self.server.stop()
        with socket.socket() as probe:
            if probe.connect_ex(("127.0.0.1", self.server.port)) == 0:
                raise RoadError("the server still answers after it was stopped")
        print(f"the server is stopped: nothing answers on port {self.server.port}", flush=True)

    def visit(self, shot):
        seconds = self.wait_window(self.open_page())
        self.browser.screenshot(os.path.join(self.out, shot))
        print(f"the window is on the page {seconds:.1f} s after the navigation", flush=True)

    def first_visit(self):
        self.visit("offline-first.png")
        state = self.worker_state(self.cache_version)
        print(f"the worker: {json.dumps(state)}", flush=True)
        errors = self.browser.cdp("Page.getInstallabilityErrors")["installabilityErrors"]
        manifest = self.browser.cdp("Page.getAppManifest")
        print(f"installability errors: {json.dumps(errors)}; the manifest's errors: "
              f"{json.dumps(manifest.get('errors'))}", flush=True)
        if errors or manifest.get("errors"):
            raise RoadError("the page cannot be installed as an app")

    def offline_visit(self):
        self.stop_server()
        self.visit("offline-second.png")
        steps.type_both_persons(self, steps.WORKED_EXAMPLE)
        self.calculate()
        self.check_chart("chart-offline", steps.WORKED_EXAMPLE)

    def new_build_visit(self):
        data = b"A new build's copy of this file.\n"
        cache_version = new_build(self.site, "font-copyright.txt", data)
        with open(os.path.join(self.site, "service-worker.js"), encoding="utf-8") as file:
            self.files, (files_version, _) = worker_files(file.read())
        self.server.start()
        self.visit("offline-new-build.png")
        state = self.worker_state(cache_version)
        versions = set(self.browser.script(PAGE_VERSIONS))
        print(f"the new build's worker: {json.dumps(state)}; the page asked for its files as {sorted(versions)}",
              flush=True)
        if versions != {files_version}:
            raise RoadError(f"the new build's page asked for files of another build: {sorted(versions)}")
        self.cache_version = cache_version
        self.new_data = data

    def new_build_offline(self):
        self.stop_server()
        self.visit("offline-new-build-offline.png")
        got = self.browser.driver.execute_async_script(PAGE_FETCH, "font-copyright.txt")
        if got != self.new_data.decode():
            raise RoadError(f"offline, the page's worker gives another build's file: {got[:200]!r}")
        print("offline, the worker gives the new build's files", flush=True)

    def mixed_build_visit(self):
        """A server whose files are not all of the build its worker lists, as when it changes during an install: the
        new worker fails to install, and the kept build stays whole and alone."""
        new_build(self.site, "COPYING.txt", b"A build whose worker lists this file.\n")
        with open(os.path.join(self.site, "service-worker.js"), encoding="utf-8") as file:
            _, (files_version, cache_version) = worker_files(file.read())
        with open(os.path.join(self.site, "COPYING.txt"), "wb") as file:
            file.write(b"Another build's file.\n")
        self.server.start()
        self.visit("offline-mixed-build.png")
        asked = f"GET /COPYING.txt?v={files_version} HTTP/1.1"
        browser.wait_for(lambda: sum(line[0] == asked for line in self.server.requests()) >= 2, WORKER_SECONDS,
                         "the new worker did not ask for its files, from the browser's cache and then the server")
        state = self.worker_state(self.cache_version)
        print(f"the worker of a build the server does not hold whole was not installed: {json.dumps(state)}",
              flush=True)
        if any(name.endswith(f" {cache_version}") for name in state["caches"]):
            raise RoadError("a cache of a build the server does not hold whole was kept")

    def run(self):
        self.run_steps([
            ("the first visit: the window, the worker's cache, installable", self.first_visit),
            ("the server stopped: a second visit, the worked example", self.offline_visit),
            ("a new build on the server: the next visit takes it whole", self.new_build_visit),
            ("the server stopped again: the new build", self.new_build_offline),
            ("a server with files of two builds: the kept build stays", self.mixed_build_visit),
        ])
