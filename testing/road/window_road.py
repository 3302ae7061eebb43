# The end-to-end road through the window on one desktop: every step checked as a user would see it.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The road: both persons typed and Enter on Prepocitaj; the chart on screen is the program's own drawing pixel
# for pixel (the chart check); Tlac with no printer and its error box; saved through the save dialog, the file is
# that chart's JPEG. Novy vypocet, Enter along the fields to the second person's day, a new day typed over the
# selected one, the new chart. The same name saved again: the replace question answered Nie keeps the file, Ano
# replaces it. Novy vypocet, an impossible date, the error box "Chyba". Tab back to the first field, the first
# name copied and pasted over the year, the error box of a date field that holds no number. Shift+Tab back, the
# date typed over, the chart again. After every dialog the keyboard is back in the window and the next key
# reaches the control that had it; window and dialog titles are checked where the desktop has them; the program
# writes nothing. At a scale above 1 (the program's device pixel ratio, 1.5 or 2) the road is the first chart,
# shown drawn at the screen's density, pixel for pixel the program's own drawing at that ratio rather than the
# 640 x 480 chart blown up, and its file, the same 640 x 480 JPEG as at scale 1. Under a desktop theme (THEMES)
# the road is the first chart, with the window in the theme's colours and the chart in its own, and its file saved
# through the theme's dialog. Every saved file shows both persons' names dark on their white cells.
#
# Leaves in OUT: window-input.png, chart-*.png (screenshot, -expected, -diff, at the screen's density),
# save-dialog.png, replace-question.png, error-box.png, number-error-box.png, saved-chart.jpg, and on openbox
# window-frame.png.
import filecmp
import os
import re
import shutil
import subprocess
import time

from . import chart_compare, process, steps
from .desktop import to_device
from .process import TITLE, RoadError

# The window's client area and where the desktop is asked to put it, at scale 1; at another, Qt rounds each
# coordinate times the scale to whole device pixels (desktop.to_device).
WINDOW_POSITION = (235, 99)
WINDOW_SIZE = (667, 540)
SAVED_NAME = "chart"
# The title of Qt's own save dialog, in Slovak.
SAVE_DIALOG = "Uložiť ako"
ERROR_BOX = "Chyba"
REPLACE_QUESTION = "Uloz"
# Mean absolute error, a fraction of full scale, that JPEG's loss may leave between the file and the chart.
JPEG_ERROR = 0.02
# How long the keyboard may take to come back to the program's windows by itself when a dialog closes. After
# Windows' own save dialog it does not come back under Wine on openbox, so the road waits this out there every
# time, and then activates the window as a click would.
KEYBOARD_BACK_SECONDS = 3
# The chart font's advance and line: each name line's cell is 7 px a character and 14 px high.
GLYPH = (7, 14)

# What a desktop theme sets for a program, and how light the window's own background is under it at most.
# Qt's GTK theme takes GTK's dark palette, and GTK's own save dialog, which Qt gives no title; GTK's settings stay
# in memory, as the private session has no settings service.
THEMES = {
    "dark": {"env": {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark", "GSETTINGS_BACKEND": "memory",
                     "NO_AT_BRIDGE": "1"},
             "save_dialog": "", "window_lightness": 0.35},
}


def _tools_of(desktop):
    tools = ["xdotool", "xwininfo", "import", "identify", "compare"]
    if desktop.kind == "wayland":
        tools.append("weston-screenshooter")
    return tools


class WindowRoad:
    """The road for program on its desktop; chart_check renders the chart the window must show."""

    def __init__(self, program, chart_check, out, saved_dir, save_dialog=SAVE_DIALOG, theme=None):
        self.program = program
        self.theme = THEMES[theme] if theme else None
        if self.theme:
            save_dialog = self.theme["save_dialog"]
        # The save dialog's title: the program leaves it to the system, whose dialog names it.
        self.save_dialog = save_dialog
        self.desktop = program.desktop
        self.chart_check = chart_check
        self.out = out
        self.work = program.work
        self.saved_dir = saved_dir
        self.saved = os.path.join(saved_dir, f"{SAVED_NAME}.jpg")
        self.scale = self.desktop.scale
        self.chart_origin = None
        self.calculated_at = None
        # The window's place and client area as the desktop shows them, in device pixels.
        self.window_position = to_device(WINDOW_POSITION, self.scale)
        self.window_size = to_device(WINDOW_SIZE, self.scale)

    @staticmethod
    def tools(desktop):
        return _tools_of(desktop)

    # ---- Pieces.

    def settled_shot(self, window, file, dialog=False):
        """A screenshot for people to look at, taken once two in a row are the same, or after a bounded number."""
        previous = None
        for _ in range(20):
            if dialog:
                self.desktop.screenshot_dialog(window, file)
            else:
                self.desktop.screenshot(window, file)
            current = process.run(["identify", "-format", "%#", file], self.desktop.env, check=False)
            if current and current == previous:
                return
            previous = current
            time.sleep(0.1)

    def dialog_shot(self, file):
        dialogs = self.program.dialogs()
        self.settled_shot(dialogs[0][0] if dialogs else self.program.window, file, dialog=True)

    def calculate(self):
        self.calculated_at = int(time.time())
        steps.calculate(self.program)

    def check_chart(self, name, fields):
        """Polls until the window shows the chart of these fields, calculated since the last calculate(), and
        leaves the JPEG the program saves of it in the work folder as NAME-expected.jpg, and the 640 x 480 picture
        that JPEG is made of as NAME-picture.png."""
        files = tuple(os.path.join(self.out, f"{name}{suffix}.png") for suffix in ("", "-expected", "-diff"))
        env = dict(self.desktop.env, QT_QPA_PLATFORM="offscreen")
        if not chart_compare.wait_for_chart(lambda shot: self.desktop.screenshot(self.program.window, shot),
                                            self.chart_check, env, files, fields, self.chart_origin, self.calculated_at,
                                            self.scale, os.path.join(self.work, f"{name}-expected.jpg"),
                                            lambda: self.program.check_alive(f"showing the chart {name}"),
                                            os.path.join(self.work, f"{name}-picture.png")):
            raise RoadError(f"the chart on screen ({files[0]}) is not the chart of: {' '.join(fields)}; see {files[2]}")

    def check_saved(self, name):
        """The saved file is a 640x480 baseline colour JPEG holding exactly the chart NAME shown."""
        env = self.desktop.env
        facts = process.run(["identify", "-format",
                             "%m %wx%h %[colorspace] %[interlace] %[jpeg:colorspace]\n", self.saved], env).strip()
        print(f"saved: {facts}", flush=True)
        # Interlace None is baseline (a progressive file says JPEG); colour space 2 is YCbCr, a colour JPEG.
        if facts != "JPEG 640x480 sRGB None 2":
            raise RoadError(f"{self.saved} is not a 640x480 baseline colour JPEG")
        # JPEG's error aside, the file shows the chart ...
        picture = os.path.join(self.work, f"{name}-picture.png")
        result = subprocess.run(["compare", "-metric", "MAE", self.saved, picture, "null:"], env=env,
                                capture_output=True, text=True, timeout=30, check=False)
        error = (result.stderr + result.stdout).strip()
        print(f"saved file against the 640 x 480 chart shown, mean absolute error: {error}", flush=True)
        match = re.search(r"\(([0-9.eE+-]+)\)", error)
        if not match or float(match.group(1)) >= JPEG_ERROR:
            raise RoadError(f"{self.saved} does not show the chart")
        # ... and it is byte for byte what the program makes of the chart on screen, time of processing included.
        if not filecmp.cmp(self.saved, os.path.join(self.work, f"{name}-expected.jpg"), shallow=False):
            raise RoadError(f"{self.saved} is not the JPEG of the chart on screen")
        self.check_names(self.saved)
        self.check_only_saved()

    def check_names(self, file):
        """Both persons' name lines are dark glyphs on their white cells in the picture file."""
        fields = steps.WORKED_EXAMPLE
        lines = (fields[3] + (f" ({fields[4]})" if fields[4] else ""),
                 fields[8] + (f" ({fields[9]})" if fields[9] else ""))
        cells = ((32, len(lines[0]) * GLYPH[0]), (530 - len(lines[1]) * GLYPH[0], len(lines[1]) * GLYPH[0]))
        for line, (left, width) in zip(lines, cells):
            facts = process.run(["convert", file, "-crop", f"{width}x{GLYPH[1]}+{left}+0", "-colorspace", "Gray",
                                 "-format", "%[fx:minima] %[fx:mean]", "info:"], self.desktop.env).split()
            darkest, mean = (float(value) for value in facts)
            print(f'"{line}" in {os.path.basename(file)}: darkest {darkest:.2f}, mean {mean:.2f}', flush=True)
            if darkest > 0.25 or mean < 0.5:
                raise RoadError(f'{file} does not show "{line}" dark on white')

    def check_only_saved(self):
        found = sorted(os.listdir(self.saved_dir))
        if found != [f"{SAVED_NAME}.jpg"]:
            raise RoadError(f"the folder holds more than {SAVED_NAME}.jpg: {found}")

    def close_dialog(self, key):
        """Presses key in the dialog that has the keyboard, which closes it. Under Wine the window manager can
        give the keyboard to no window while the dialog goes: then a key released in that moment never reaches
        Windows, which takes the next press of the key for one held down; and after a dialog of Windows' own the
        keyboard stays with no window, as openbox sees the owner still disabled. There the key is held until the
        keyboard is in one of the program's windows again, a box that the key opened among them even before it
        has its title (the desktop repeats no key, so the held one never answers the box); where it stays with
        none, the key is released and the window activated, as a user's click would, saying so, and the
        keyboard's return tells Wine that the key is up."""
        program, desktop = self.program, self.desktop
        if not desktop.keyboard_can_stay_behind:
            program.key(key)
            return
        dialog = desktop.focused()

        def moved():
            focused = desktop.focused()
            return focused != dialog and program.owns(focused)

        desktop.key_down(key)
        held = True
        try:
            if not process.poll(KEYBOARD_BACK_SECONDS, moved) and not program.dialogs():
                # Released first: the keyboard coming back then tells Wine the key is up.
                desktop.key_up(key)
                held = False
                print(f"the window manager left the keyboard on {desktop.focused()}: the window is activated, as "
                      "by a click", flush=True)
                desktop.activate(program.window)
                process.poll(process.SETTLE_SECONDS, moved)
        finally:
            if held:
                desktop.key_up(key)

    def type_file_name(self):
        """The saved name into the dialog's file name field, over the name it may show from the last save (as
        Windows' own dialog does, without selecting it). A theme's dialog opens where it likes: the whole path."""
        self.program.key("End", "shift+Home")
        self.program.type(os.path.join(self.saved_dir, SAVED_NAME) if self.theme else SAVED_NAME)

    def open_save_dialog(self):
        self.program.key("Return")
        self.program.wait_dialog(self.save_dialog)

    def error_box(self, what, shot=None):
        """The error box is there; Enter closes it, the keyboard is back."""
        self.program.wait_dialog(ERROR_BOX)
        if shot:
            self.dialog_shot(os.path.join(self.out, shot))
        self.close_dialog("Return")
        self.program.wait_no_dialog()
        self.program.check_focus_back(what)

    def error_box_again_escape(self, what):
        """Enter on the control that had the keyboard shows the box again; Escape closes it."""
        self.program.key("Return")
        self.program.wait_dialog(ERROR_BOX)
        self.close_dialog("Escape")
        self.program.wait_no_dialog()
        self.program.check_focus_back(f"{what} closed with Escape")

    # ---- The steps of the road.

    def the_window(self):
        self.program.wait_window(TITLE)
        window = self.program.window
        kind = self.desktop.kind
        # Where the client area starts in a screenshot of the window, in device pixels.
        if kind == "wayland":
            top = next(top for top in self.desktop.toplevels(self.program.pid) if top["id"] == window)
            print(f"toplevel at {top['position']} (the desktop's choice), content {top['opaque']}, "
                  f"app id \"{top['app_id']}\"", flush=True)
            if top["app_id"] != "kondiciogram":
                raise RoadError(f"the app id is \"{top['app_id']}\", not kondiciogram")
            # weston counts in its own coordinates, its output scale's device pixels each; Qt's scale factor makes
            # the window larger in them.
            size = to_device(WINDOW_SIZE, self.desktop.qt_scale)
            if not top["opaque"] or tuple(top["opaque"][2:]) != size:
                raise RoadError(f"the window's content is not {size[0]}x{size[1]} in weston's coordinates: "
                                f"{top['opaque']}")
            content = tuple(at * self.desktop.output_scale for at in top["opaque"][:2])
        elif self.desktop.program_draws_frame:
            content = self.own_frame(window)
        elif kind == "openbox":
            if not process.poll(process.SETTLE_SECONDS, lambda: self.desktop.active() == window):
                raise RoadError("openbox did not make the new window the active one")
            if not process.poll(process.SETTLE_SECONDS, lambda: self.desktop.focused() == window):
                raise RoadError("the new window did not get the keyboard focus")
            # openbox places the frame at the window's position; the client area sits inside it.
            left, top, width, height = self.desktop.geometry(window)
            frame_left, frame_right, frame_top, frame_bottom = self.desktop.frame_extents(window)
            asked = self.desktop.size_hints(window).get("user specified size")
            granted = self.desktop.managed_size(window, self.window_size)
            print(f"client area {width}x{height} at {left},{top}; frame extents {frame_left} {frame_right} "
                  f"{frame_top} {frame_bottom}; asked for {asked}, which the window's resize increments make "
                  f"{granted}", flush=True)
            if frame_top <= 0:
                raise RoadError("openbox gave the window no frame with a title bar")
            if asked != self.window_size:
                raise RoadError(f"the window asked openbox for a client area of {asked}, not {self.window_size}")
            if (left - frame_left, top - frame_top) != self.window_position or (width, height) != granted:
                raise RoadError(f"the frame is not at {self.window_position} around a {granted} client area "
                                "(device pixels)")
            shown = self.desktop.title(window)
            if shown != TITLE:
                raise RoadError(f'openbox\'s title bar shows "{shown}", not the title')
            frame = (f"{width + frame_left + frame_right}x{height + frame_top + frame_bottom}"
                     f"+{left - frame_left}+{top - frame_top}")
            self.desktop.x("import", "-window", "root", "-crop", frame, "+repage",
                           os.path.join(self.out, "window-frame.png"), timeout=20)
            content = (0, 0)
        else:
            # Nothing gives a new window the keyboard here: the test does.
            self.desktop.focus(window)
            # With no window manager there is no frame: the client area itself sits at the window's position.
            left, top, width, height = self.desktop.geometry(window)
            print(f"client area {width}x{height} at {left},{top} (device pixels)", flush=True)
            if (left, top, width, height) != self.window_position + self.window_size:
                raise RoadError(f"the window is not {self.window_size} at {self.window_position} (device pixels)")
            content = (0, 0)
        chart = to_device(chart_compare.CHART_ORIGIN, self.scale)
        self.chart_origin = tuple(at + inside for at, inside in zip(content, chart))
        self.desktop.park_pointer()
        if self.theme:
            self.check_theme(content)

    def check_theme(self, content):
        """The window around the chart follows the theme: its background is as dark as the theme's."""
        shot = os.path.join(self.out, "window-themed.png")
        self.settled_shot(self.program.window, shot)
        x, y = (at + offset for at, offset in zip(content, to_device((4, 4), self.scale)))
        lightness = float(process.run(["convert", shot, "-crop", f"1x1+{x}+{y}", "-colorspace", "Gray", "-format",
                                       "%[fx:mean]", "info:"], self.desktop.env))
        print(f"the window's background under the theme: lightness {lightness:.2f}", flush=True)
        if lightness > self.theme["window_lightness"]:
            raise RoadError("the window does not show the theme's colours: is the theme installed?")

    def own_frame(self, window):
        """A frame the program draws itself, as on Windows: the X window is the whole frame, and the client area
        lies inside it, below the title bar, with a border of one width on the other three sides. Windows 10 and
        later draw the left, right and bottom borders invisible, and Qt puts the frame's visible part at the
        window's position; Wine draws those borders, so the X window starts one border further left. Gives where
        the client area starts in the X window."""
        if not process.poll(process.SETTLE_SECONDS, lambda: self.desktop.focus_is(window)):
            raise RoadError("the new window did not become the active one with the keyboard focus")
        left, top, width, height = self.desktop.geometry(window)
        border, remainder = divmod(width - self.window_size[0], 2)
        title_bar = height - self.window_size[1] - 2 * border
        print(f"frame {width}x{height} at {left},{top}: border {border}, title bar {title_bar}", flush=True)
        if (left + border, top) != self.window_position or remainder or border < 0 or title_bar <= 0:
            raise RoadError(f"the frame is not at {self.window_position} around a {self.window_size} client area "
                            "(device pixels)")
        shown = self.desktop.title(window)
        if shown != TITLE:
            raise RoadError(f'the window\'s title is "{shown}", not the title')
        self.desktop.x("import", "-window", window, os.path.join(self.out, "window-frame.png"), timeout=20)
        return (border, border + title_bar)

    def worked_example(self):
        steps.type_both_persons(self.program, steps.WORKED_EXAMPLE)
        self.settled_shot(self.program.window, os.path.join(self.out, "window-input.png"))
        # The keyboard is on Prepocitaj now: Enter calculates.
        self.calculate()
        self.check_chart("chart-worked-example", steps.WORKED_EXAMPLE)

    def print_without_printer(self):
        """From Novy vypocet, Shift+Tab to Tlac, Enter: no printer, its error box; the keyboard back on Tlac."""
        self.program.key("shift+Tab")
        self.program.key("Return")
        self.error_box("the print error")
        self.error_box_again_escape("the print error")
        self.program.key("Tab")

    def save(self):
        """From Novy vypocet: Tab to Uloz, Enter, the name, Enter; then the dialog again, cancelled."""
        self.program.key("Tab")
        self.open_save_dialog()
        # The file name field has the focus: the typed name needs no click. The dialog opens in the working
        # folder, so the name needs no path: a typed path lets the completion list swallow a key.
        self.type_file_name()
        self.dialog_shot(os.path.join(self.out, "save-dialog.png"))
        self.close_dialog("Return")
        self.program.wait_no_dialog()
        if not process.poll(process.SETTLE_SECONDS,
                            lambda: os.path.exists(self.saved) and os.path.getsize(self.saved) > 0):
            raise RoadError(f"no file {self.saved} after saving")
        self.check_saved("chart-worked-example")
        shutil.copy(self.saved, os.path.join(self.out, "saved-chart.jpg"))
        self.program.check_focus_back("the save dialog")
        # The keyboard is on Uloz again: Enter opens the dialog, Escape closes it without saving.
        self.open_save_dialog()
        self.close_dialog("Escape")
        self.program.wait_no_dialog()
        self.program.check_focus_back("the cancelled save dialog")
        self.check_only_saved()

    def correction(self):
        """Novy vypocet, Enter along the chain to the second person's day, typed over."""
        self.program.key("shift+Tab")
        steps.new_calculation(self.program)
        steps.enter_fields(self.program, ("",) * 5 + ("4",) + ("",) * 4)
        self.calculate()
        self.check_chart("chart-corrected", steps.CORRECTED)

    def replace(self):
        """The same name again: the replace question, from the keyboard (the mnemonics n and o)."""
        before = os.path.join(self.work, "before.jpg")
        shutil.copy(self.saved, before)
        self.program.key("Tab")
        for answer, what in (("n", "Nie"), ("o", "Ano")):
            print(f"== the replace question, {what}", flush=True)
            self.open_save_dialog()
            self.type_file_name()
            self.close_dialog("Return")
            self.program.wait_dialog(REPLACE_QUESTION)
            if answer == "n":
                self.dialog_shot(os.path.join(self.out, "replace-question.png"))
            self.close_dialog(answer)
            self.program.wait_no_dialog()
            self.program.check_focus_back(f"the replace question answered {what}")
            if answer == "n" and not filecmp.cmp(self.saved, before, shallow=False):
                raise RoadError("Nie changed the file")
        # The program saves once the question has gone, and the new file takes the name in one step: it is there
        # whole as soon as it differs.
        if not process.poll(process.SETTLE_SECONDS, lambda: not filecmp.cmp(self.saved, before, shallow=False)):
            raise RoadError(f"Ano left {self.saved} as it was")
        self.check_saved("chart-corrected")
        shutil.copy(self.saved, os.path.join(self.out, "saved-chart.jpg"))

    def impossible_date(self):
        """Novy vypocet, 31.2., Prepocitaj: the error box, closed with Enter, shown again and closed with Escape."""
        self.program.key("shift+Tab")
        steps.new_calculation(self.program)
        steps.walk_to_prepocitaj(self.program, steps.IMPOSSIBLE_DATE)
        self.program.key("Return")
        self.error_box("the error box", shot="error-box.png")
        self.error_box_again_escape("the error box")

    def pasted_text_in_a_date(self):
        """Text that is no number, pasted into the year: its error box when the field is left."""
        # Tab from Prepocitaj to Input1, Enter to Input2, Input3, Prvy_meno; each is entered selected whole.
        self.program.key("Tab", "Return", "Return", "Return")
        self.program.key("ctrl+c", "shift+Tab", "ctrl+v")
        # The year field keeps 4 characters of the paste, "Jan ".
        self.program.key("Return")
        self.error_box("the error box of the year field", shot="number-error-box.png")

    def date_typed_over(self):
        """Shift+Tab back from Prvy_meno, where the focus went, to the year, then to the day; each typed over."""
        self.program.key("shift+Tab")
        self.program.type(steps.CORRECTED[2])
        self.program.key("shift+Tab", "shift+Tab")
        steps.walk_to_prepocitaj(self.program, steps.CORRECTED[:2])
        self.calculate()
        self.check_chart("chart-corrected-again", steps.CORRECTED)

    def run(self):
        """The whole road; at a scale above 1 and under a theme its first chart and the save."""
        road = [("the window", self.the_window),
                ("both persons typed, Enter on Prepocitaj", self.worked_example)]
        if self.scale == 1 and not self.theme:
            road.append(("Shift+Tab to Tlac, Enter: no printer", self.print_without_printer))
        road.append(("saved as chart.jpg", self.save))
        if self.scale == 1 and not self.theme:
            road += [("Novy vypocet, Enter to the second person's day, a new day typed over it", self.correction),
                     ("saved again as chart.jpg: the replace question", self.replace),
                     ("Novy vypocet, 31.2.1970, Prepocitaj: the error box", self.impossible_date),
                     ("the first name copied, pasted over the year: its error box on Enter",
                      self.pasted_text_in_a_date),
                     ("Shift+Tab to the year and the day, both typed over, Prepocitaj", self.date_typed_over)]
        # On a failure the whole screen as it was, for people to see what the road did not find.
        steps.take_road(road, lambda: self.desktop.screenshot_screen(os.path.join(self.out, "failure-screen.png")))
        self.program.check_alive("the end of the road")
        out, err = self.program.output()
        if out or err:
            raise RoadError("the program wrote to stdout or stderr")
        print("the program wrote nothing to stdout or stderr", flush=True)
