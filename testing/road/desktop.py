# A private desktop for the roads: bare Xvfb, Xvfb with openbox, or weston on Wayland, at scale 1, 1.5 or 2.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# open_desktop(KIND, WORK, SCALE) gives one, started, with all its files in the folder WORK:
#   xvfb      a bare X server, no window manager;
#   openbox   the same X server with the openbox window manager;
#   wayland   weston's X11 backend inside the X server, the program on native Wayland (no X for it at all).
# A SCALE above 1 gives a high-density screen, SCALE the program's device pixel ratio: Qt's scale factor on X11;
# on Wayland weston's output scale where it is whole (Qt 6.4's Wayland plugin and weston take whole scales only),
# else weston at scale 1 and Qt's scale factor.
# The session is a fresh one of its own (home, runtime folder, no session bus, no desktop settings), so that the
# caller's desktop changes nothing: `env` is its environment, `program_env` the one a program on it gets. A display
# is used only once a client reaches it, and a desktop whose display is lost under its window manager or
# compositor starts again on a fresh one, both a bounded number of times. Keys go in through xdotool on the X
# server (on Wayland into weston's X window); every wait is bounded and every stop is by process id.
import math
import os
import re
import subprocess
import sys

from . import process
from .process import RoadError

KINDS = ("xvfb", "openbox", "wayland")
SCALES = (1, 1.5, 2)
ATTEMPTS = 3
# How long a client may take to reach an Xvfb that has given its display number: it listens by then, so a client
# that cannot connect soon never will, and the display is left for a fresh one.
DISPLAY_ANSWERS_SECONDS = 5
# The screen at scale 1; at a scale above it has that many times as many device pixels each way.
SCREEN = (1024, 768)
WAYLAND_SOCKET = "kondiciogram-wayland"


def scale_text(scale):
    """A scale as people and Qt's variables write it: 1, 1.5, 2."""
    return f"{scale:g}"


def qt_round(value):
    """A length or a position in device pixels as Qt makes it of logical ones times a fractional scale: each
    coordinate on its own, rounded half up (qRound), so that 667 x 540 at 1.5 is 1001 x 810 and 235, 99 is
    353, 149."""
    return math.floor(value + 0.5)


def to_device(values, scale):
    """Logical coordinates (a position, a size) as device pixels at scale, as Qt rounds them."""
    return tuple(qt_round(value * scale) for value in values)

# What a desktop the caller runs in could set and a private one must not inherit.
_SESSION_VARIABLES = (
    "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME",
    "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "XDG_SESSION_TYPE", "DESKTOP_SESSION", "GNOME_DESKTOP_SESSION_ID",
    "KDE_FULL_SESSION", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
    "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_WAYLAND_DISABLE_WINDOWDECORATION", "QT_WAYLAND_DECORATION",
    "DISPLAY")

# No on-screen keyboard (it would cover the window's buttons), no animations, no idle lock.
_WESTON_INI = """[core]
idle-time=0

[shell]
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none

[input-method]
path=
"""


def _log_to_stderr(message):
    print(f"desktop: {message}", file=sys.stderr, flush=True)


class Desktop:
    """One private desktop; start() brings it up, stop() ends every process it started."""

    kind = None
    tools = ("Xvfb", "xdpyinfo", "xprop", "xdotool")
    # Whether the program draws its window's frame itself (Windows under Wine) inside its X window, which the
    # window manager then only manages; otherwise the X window is the client area.
    program_draws_frame = False
    # Whether the keyboard, or a key's release, can stay outside the program's windows when a dialog closes
    # (see WindowRoad.close_dialog).
    keyboard_can_stay_behind = False

    def __init__(self, work, scale=1, base_env=None, log=_log_to_stderr):
        if scale not in SCALES:
            raise ValueError(f"scale {scale}: one of {', '.join(map(scale_text, SCALES))}")
        self.work = os.path.abspath(work)
        # The program's device pixel ratio.
        self.scale = scale
        self.log = log
        self.xvfb = None
        self.server = None  # the window manager or compositor
        self.display = None
        self._clipboard = None
        env = dict(os.environ if base_env is None else base_env)
        for name in _SESSION_VARIABLES:
            env.pop(name, None)
        home = os.path.join(self.work, "home")
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_RUNTIME_DIR=os.path.join(self.work, "runtime"))
        self.env = env

    @classmethod
    def attach(cls, env, scale=1):
        """The desktop that another process of the road started and whose environment env is, for a road that
        runs inside something of its own (a session bus); stop() ends only what this object started."""
        desktop = cls(os.path.dirname(env["HOME"]), scale)
        desktop.env = dict(env)
        desktop.display = env.get("DISPLAY")
        return desktop

    # ---- Start and stop.

    def start(self):
        process.require_tools(self.tools, self.env)
        os.makedirs(self.env["HOME"], exist_ok=True)
        os.makedirs(self.env["XDG_RUNTIME_DIR"], exist_ok=True)
        os.chmod(self.env["XDG_RUNTIME_DIR"], 0o700)
        # A display can still be lost after the first client reached it (its socket taken by a server stopping
        # elsewhere): then the whole desktop starts again on a fresh one, a bounded number of times. The lost
        # server runs on until the next one has its number, so that the next one cannot get the same.
        lost = None
        try:
            for attempt in range(1, ATTEMPTS + 1):
                self._start_xvfb()
                process.stop(lost)
                lost = None
                try:
                    self._start_on_display()
                    return self
                except RoadError as error:
                    process.stop(self.server)
                    self.server = None
                    # A display that still answers is not the fault: what did not start will not start elsewhere.
                    if self._display_answers():
                        raise
                    self.log(f"{error}")
                self.log(f"attempt {attempt}: {self.kind} lost its display {self.display}; trying a fresh one")
                lost, self.xvfb = self.xvfb, None
            raise RoadError(f"no display stayed reachable for {self.kind}")
        except BaseException:
            process.stop(lost)
            self.stop()
            raise

    def stop(self):
        process.stop(self._clipboard)
        self._clipboard = None
        process.stop(self.server)
        self.server = None
        process.stop(self.xvfb)
        self.xvfb = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *_):
        self.stop()

    def _display_answers(self, xvfb=None, display=None):
        xvfb = xvfb or self.xvfb
        display = display or self.display
        return process.alive(xvfb) and process.run(["xdpyinfo", "-display", display], self.env,
                                                   check=False) is not None

    def _start_xvfb(self):
        """Starts Xvfb on a free display; sets xvfb, display and DISPLAY in env.

        Xvfb picks the display and writes its number to the descriptor given to -displayfd; the display counts
        as there only once a client has connected to it. A server that is stopping elsewhere can take a new
        server's socket with it, so a display no client can reach is left for a fresh one, a bounded number of
        times; the broken server runs on until the next one has its number, so that the next one cannot get
        the same. -noreset: otherwise the server resets whenever its last client leaves, as every poll by xprop
        or xdotool does, and drops a client (the window manager, the program) that is connecting then. -r: no
        autorepeat, so that a key is one press however long it is down, whether the road holds it or a loaded
        machine delays its release; held past the server's delay, a key would reach whatever window has the
        keyboard by then again and again (Enter would answer a box that the first press opened)."""
        width, height = to_device(SCREEN, self.scale)
        number_file = os.path.join(self.work, "display")
        broken = None
        try:
            for attempt in range(1, ATTEMPTS + 1):
                with open(number_file, "w", encoding="ascii") as number, \
                        open(os.path.join(self.work, "xvfb.log"), "a", encoding="utf-8") as log:
                    xvfb = process.start(["Xvfb", "-displayfd", str(number.fileno()), "-screen", "0",
                                          f"{width}x{height}x24", "-nolisten", "tcp", "-noreset", "-r"], self.env,
                                         pass_fds=(number.fileno(),), stdout=log, stderr=log)
                process.poll(process.START_SECONDS, lambda: os.path.getsize(number_file) > 0 or not process.alive(xvfb))
                with open(number_file, encoding="ascii") as number:
                    written = number.read().strip()
                if written:
                    display = f":{written}"
                    # Xvfb gives its number once it listens, so a client that cannot connect soon never will.
                    if process.poll(DISPLAY_ANSWERS_SECONDS, lambda: self._display_answers(xvfb, display)):
                        process.stop(broken)
                        self.xvfb, self.display = xvfb, display
                        self.env["DISPLAY"] = display
                        return
                    self.log(f"attempt {attempt}: no client can connect to Xvfb's display {display}")
                else:
                    self.log(f"attempt {attempt}: Xvfb gave no display number")
                process.stop(broken)
                broken = xvfb
        except BaseException:
            process.stop(broken)
            raise
        process.stop(broken)
        with open(os.path.join(self.work, "xvfb.log"), encoding="utf-8", errors="replace") as log:
            sys.stderr.write(log.read())
        raise RoadError("Xvfb gave no display a client can connect to")

    def _server_ended(self):
        return not process.alive(self.server)

    def _start_on_display(self):
        """The window manager or compositor on the display just started; RoadError when it does not come up."""
        # What came up must still reach the display, or the program would not.
        if not self._display_answers():
            raise RoadError(f"no client reaches {self.display} any more")

    def _dump(self, *names):
        for name in names:
            try:
                with open(os.path.join(self.work, name), encoding="utf-8", errors="replace") as file:
                    sys.stderr.write(file.read())
            except OSError:
                pass

    # ---- What a program on it gets.

    # The scale the desktop itself gives its clients' surfaces, a whole number (X11 has none), and the one Qt's
    # scale factor adds on top of it: their product is the program's device pixel ratio.
    output_scale = 1

    @property
    def qt_scale(self):
        return self.scale / self.output_scale

    @property
    def program_env(self):
        env = dict(self.env)
        env["QT_QPA_PLATFORM"] = "xcb"
        if self.qt_scale != 1:
            env["QT_SCALE_FACTOR"] = scale_text(self.qt_scale)
        return env

    # ---- The X server: xdotool, xprop, import. Wayland overrides what it does differently.

    def x(self, *argv, timeout=30, check=True):
        return process.run(list(argv), self.env, timeout=timeout, check=check)

    def windows(self, pid):
        """(id, title) of each visible window of the process pid."""
        found = self.x("xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", ".", check=False) or ""
        return [(window, self.title(window)) for window in found.split()]

    def title(self, window):
        return (self.x("xdotool", "getwindowname", window, check=False) or "").rstrip("\n")

    def window_pid(self, window):
        """The id of the process whose window it is, as its client says (_NET_WM_PID); None where it says none."""
        found = (self.x("xdotool", "getwindowpid", window, check=False) or "").strip()
        return int(found) if found.isdigit() else None

    def screenshot(self, window, file):
        """The window's client area, in device pixels."""
        self.x("import", "-window", window, file, timeout=20)

    def screenshot_dialog(self, window, file):
        self.x("import", "-window", window, file, timeout=20, check=False)

    def screenshot_screen(self, file):
        """The whole screen, where it can be taken; nothing where it cannot."""
        self.x("import", "-window", "root", file, timeout=20, check=False)

    def type(self, text):
        if text:
            self.x("xdotool", "type", "--delay", "30", "--", text, timeout=20)

    def key(self, *keys):
        self.x("xdotool", "key", "--delay", "50", *keys)

    def paste(self, text):
        """Puts text on the X clipboard and presses Ctrl+V: the way into a program that reads the keymap once."""
        process.stop(self._clipboard)
        # xclip owns the selection for as long as it runs, in the foreground (-quiet) so that its id is the one
        # started: it is stopped before the next paste, or with the desktop.
        self._clipboard = process.start(["xclip", "-selection", "clipboard", "-in", "-quiet"], self.env,
                                        stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self._clipboard.stdin.write(text.encode("utf-8"))
        self._clipboard.stdin.close()
        process.poll(process.SETTLE_SECONDS,
                     lambda: self.x("xclip", "-selection", "clipboard", "-out", check=False) == text)
        self.key("ctrl+v")

    def focus(self, window):
        """Gives window the keyboard, as nothing on a bare server does."""
        self.x("xdotool", "windowfocus", "--sync", window)

    def key_down(self, key):
        self.x("xdotool", "keydown", key)

    def key_up(self, key):
        self.x("xdotool", "keyup", key)

    def activate(self, window):
        """Asks the window manager to make window the active one, as a click on it would."""
        self.x("xdotool", "windowactivate", "--sync", window)

    def focused(self):
        return (self.x("xdotool", "getwindowfocus", check=False) or "").strip()

    def active(self):
        return (self.x("xdotool", "getactivewindow", check=False) or "").strip()

    def focus_is(self, window):
        """Whether the keyboard is in window, as far as the desktop says; None where only a key can tell."""
        return self.focused() == window

    def park_pointer(self):
        """The pointer away from the window, so that it hovers over nothing there and shows in no screenshot."""
        self.x("xdotool", "mousemove", "0", "0", timeout=5)

    def geometry(self, window):
        """Where window's client area is on the screen, in device pixels: left, top, width, height."""
        info = self.x("xwininfo", "-id", window)

        def field(pattern):
            return int(re.search(pattern + r"\s*(-?\d+)", info).group(1))

        return (field(r"Absolute upper-left X:"), field(r"Absolute upper-left Y:"), field(r"\n\s*Width:"),
                field(r"\n\s*Height:"))


class XvfbDesktop(Desktop):
    kind = "xvfb"


class OpenboxDesktop(Desktop):
    kind = "openbox"
    tools = Desktop.tools + ("openbox",)

    def _manages(self):
        out = self.x("xprop", "-root", "-notype", "_NET_SUPPORTING_WM_CHECK", check=False) or ""
        return "window id" in out

    def _start_on_display(self):
        with open(os.path.join(self.work, "openbox.log"), "w", encoding="utf-8") as log:
            self.server = process.start(["openbox", "--sm-disable"], self.env, stdout=log, stderr=subprocess.STDOUT)
        process.poll(process.START_SECONDS, lambda: self._server_ended() or self._manages())
        if self._server_ended() or not self._manages():
            self._dump("openbox.log")
            raise RoadError("openbox did not start")
        super()._start_on_display()

    def title(self, window):
        # openbox's title bar shows _NET_WM_VISIBLE_NAME.
        env = dict(self.env, LC_ALL="C.UTF-8")
        out = process.run(["xprop", "-id", window, "-notype", "_NET_WM_VISIBLE_NAME"], env, check=False) or ""
        match = re.search(r'^[^=]*= "(.*)"$', out, re.MULTILINE)
        return match.group(1) if match else ""

    def focus_is(self, window):
        return self.focused() == window and self.active() == window

    def size_hints(self, window):
        """What window asks of the window manager (WM_NORMAL_HINTS), by xprop's names: "user specified size",
        "program specified resize increment", ... each a tuple of numbers."""
        out = self.x("xprop", "-id", window, "WM_NORMAL_HINTS", check=False) or ""
        hints = {}
        for line in out.splitlines()[1:]:
            name, _, value = line.strip().partition(":")
            numbers = tuple(int(n) for n in re.findall(r"-?\d+", value))
            if numbers:
                hints[name] = numbers
        return hints

    def managed_size(self, window, size):
        """The client area openbox gives window for size: as the window's hints have it (ICCCM), its base size
        (else its minimum size) plus a whole number of its resize increments, no more than size. Qt gives a window an
        increment of one logical pixel, which at a scale of 1.5 is 2 device pixels, so that a size that Qt rounded to
        an odd number of them loses one."""
        hints = self.size_hints(window)
        increment = hints.get("program specified resize increment", (1, 1))
        base = hints.get("program specified base size", hints.get("program specified minimum size", (0, 0)))
        return tuple(b + (s - b) // i * i for s, b, i in zip(size, base, increment))

    def frame_extents(self, window):
        """left, right, top, bottom of openbox's frame around window."""
        out = self.x("xprop", "-id", window, "-notype", "_NET_FRAME_EXTENTS", check=False) or ""
        numbers = [int(n) for n in re.findall(r"\d+", out.partition("=")[2])]
        return tuple(numbers) if len(numbers) == 4 else (0, 0, 0, 0)


class WaylandDesktop(Desktop):
    """weston on the X server; the program speaks Wayland only. weston's own X window (input_window) must have
    the X focus for keys to reach Wayland."""

    kind = "wayland"
    tools = Desktop.tools + ("weston", "weston-debug")

    def __init__(self, *arguments, **options):
        super().__init__(*arguments, **options)
        self.input_window = None

    @property
    def output_scale(self):
        # weston and Qt 6.4's Wayland plugin scale by whole numbers only.
        return int(self.scale) if self.scale == int(self.scale) else 1

    def _scene_graph(self):
        return self.x("weston-debug", "scene-graph", timeout=2, check=False) or ""

    def _shell_ready(self):
        return "background for output" in self._scene_graph()

    def _logged_window(self):
        try:
            with open(os.path.join(self.work, "weston.log"), encoding="utf-8", errors="replace") as log:
                match = re.search(r"x11 output .*window id (\d+)", log.read())
        except OSError:
            return None
        return match.group(1) if match else None

    def _start_on_display(self):
        ini = os.path.join(self.work, "weston.ini")
        with open(ini, "w", encoding="utf-8") as file:
            file.write(_WESTON_INI)
        # The output's size in weston's own coordinates, which its scale makes the X server's screen.
        width, height = to_device(SCREEN, self.qt_scale)
        self.env["WAYLAND_DISPLAY"] = WAYLAND_SOCKET
        # --debug lets weston-debug read the scene graph and weston-screenshooter take screenshots.
        with open(os.path.join(self.work, "weston.out"), "w", encoding="utf-8") as out:
            self.server = process.start(
                ["weston", "--backend=x11-backend.so", "--use-pixman", f"--width={width}", f"--height={height}",
                 f"--scale={self.output_scale}", f"--socket={WAYLAND_SOCKET}", f"--config={ini}", "--debug",
                 f"--log={os.path.join(self.work, 'weston.log')}"], self.env, stdout=out, stderr=subprocess.STDOUT)
        process.poll(process.START_SECONDS, lambda: self._server_ended() or self._logged_window() is not None)
        self.input_window = self._logged_window()
        if self.input_window:
            process.poll(process.START_SECONDS, lambda: self._server_ended() or self._shell_ready())
        if not self.input_window or self._server_ended() or not self._shell_ready():
            self._dump("weston.out", "weston.log")
            raise RoadError("weston did not start its X11 output and shell")
        # The keyboard is weston's from the start, as on a desktop, so that weston gives it to each new window.
        if self.x("xdotool", "windowfocus", "--sync", self.input_window, check=False) is None:
            raise RoadError("weston's window took no focus")
        super()._start_on_display()

    @property
    def program_env(self):
        env = dict(self.env)
        env.pop("DISPLAY", None)
        env.update(QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=WAYLAND_SOCKET)
        if self.qt_scale != 1:
            env["QT_SCALE_FACTOR"] = scale_text(self.qt_scale)
        return env

    def toplevels(self, pid):
        """Each xdg toplevel of the process pid: dict of id, title, app_id, position (x, y) and opaque (x, y, w, h),
        in compositor coordinates; the opaque area is the window's content without Qt's decorations."""
        found, current = [], None
        for line in self._scene_graph().splitlines():
            if re.match(r"^\s*View \d+ \(", line):
                current = None
                match = re.match(r"^\s*View \d+ \(role xdg_toplevel, PID (\d+),", line)
                if match and match.group(1) == str(pid):
                    surface = re.search(r"surface ID (\d+)", line)
                    text = re.sub(r"^.*top-level window '", "", line)
                    text = re.sub(r", 0x[0-9a-f]+\):\s*$", "", text)
                    title, _, app = text.partition("' of ")
                    current = {"id": surface.group(1) if surface else "", "title": title.rstrip("'"),
                               "app_id": app, "position": None, "opaque": None}
                    found.append(current)
            elif current is not None:
                numbers = [int(n) for n in re.findall(r"-?\d+", line.replace("->", " "))]
                if re.match(r"^\s*position: \(", line) and len(numbers) >= 2:
                    current["position"] = tuple(numbers[:2])
                elif re.match(r"^\s*\[opaque: \(", line) and len(numbers) >= 4:
                    x, y, right, bottom = numbers[:4]
                    current["opaque"] = (x, y, right - x, bottom - y)
        return found

    def windows(self, pid):
        return [(top["id"], top["title"]) for top in self.toplevels(pid)]

    def title(self, window):
        return ""

    def _screenshot(self, file):
        """The whole output, in device pixels."""
        folder = os.path.join(self.work, "shot")
        os.makedirs(folder, exist_ok=True)
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        if process.run(["weston-screenshooter"], self.env, timeout=10, check=False, cwd=folder) is None:
            raise RoadError("weston-screenshooter failed")
        shots = [name for name in os.listdir(folder) if name.endswith(".png")]
        if not shots:
            raise RoadError("weston-screenshooter left no picture")
        os.replace(os.path.join(folder, shots[0]), file)

    def screenshot(self, window, file):
        self._screenshot(file)

    def screenshot_dialog(self, window, file):
        self._screenshot(file)

    def screenshot_screen(self, file):
        try:
            self._screenshot(file)
        except RoadError:
            pass

    def focus_is(self, window):
        # Only the next key can tell where Wayland's keyboard is.
        return None

    def park_pointer(self):
        # weston's panel.
        x, y = to_device((512, 8), self.scale)
        self.x("xdotool", "mousemove", "--window", self.input_window, str(x), str(y), timeout=5)


DESKTOPS = {desktop.kind: desktop for desktop in (XvfbDesktop, OpenboxDesktop, WaylandDesktop)}


def open_desktop(kind, work, scale=1, **options):
    """A desktop of this kind, started; use it in a with block, or stop() it."""
    if kind not in DESKTOPS:
        raise ValueError(f"unknown desktop {kind}")
    return DESKTOPS[kind](work, scale, **options).start()
