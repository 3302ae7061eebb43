# The program on a road's desktop: started, its windows and dialogs, the keyboard into it, its output, stopped.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
import os

from . import process
from .process import TITLE, RoadError

# How text reaches the program: "type" sends every character as keys; "paste" sends the ASCII ones as keys and
# the rest through the clipboard, for a program that reads the keymap once at start-up and so misreads keys
# that xdotool remaps later.
TYPING = ("type", "paste")


class Program:
    """argv started on desktop, in cwd, with env (the desktop's program environment) and these additions."""

    def __init__(self, desktop, argv, work, cwd=None, env=None, typing="type", window_pid=None):
        if typing not in TYPING:
            raise ValueError(f"typing {typing}: one of {TYPING}")
        self.desktop = desktop
        self.argv = list(argv)
        self.work = work
        self.cwd = cwd
        self.env = dict(desktop.program_env, **(env or {}))
        self.typing = typing
        # The process whose windows are the program's, where it is not the one started (a loader's child).
        self.window_pid = window_pid
        self.process = None
        self.window = None

    def start(self):
        with open(self._stream("out"), "wb") as out, open(self._stream("err"), "wb") as err:
            self.process = process.start(self.argv, self.env, cwd=self.cwd, stdout=out, stderr=err)
        return self

    def stop(self):
        process.stop(self.process)

    def __enter__(self):
        return self.start()

    def __exit__(self, *_):
        self.stop()

    @property
    def pid(self):
        return self.window_pid or self.process.pid

    def _stream(self, name):
        return os.path.join(self.work, f"program.{name}")

    def output(self):
        """What the program wrote so far: (stdout, stderr)."""
        texts = []
        for name in ("out", "err"):
            with open(self._stream(name), encoding="utf-8", errors="replace") as file:
                texts.append(file.read())
        return tuple(texts)

    def check_alive(self, doing):
        if not process.alive(self.process):
            raise RoadError(f"the program ended (while: {doing})")

    # ---- Windows.

    def windows(self):
        return self.desktop.windows(self.pid)

    def wait_window(self, title=TITLE):
        """The main window, once it is shown with this title."""

        def found():
            self.check_alive("waiting for its window")
            self.window = next((window for window, shown in self.windows() if shown == title), None)
            return self.window is not None

        if not process.poll(process.START_SECONDS, found):
            raise RoadError(f"no window titled {title!r} appeared")
        return self.window

    def owns(self, window):
        """Whether window is one of the program's, also one that windows() does not list yet: just shown, and
        without its title."""
        return self.desktop.window_pid(window) == self.pid

    def dialogs(self):
        return [(window, title) for window, title in self.windows() if window != self.window]

    def _describe_windows(self):
        return "; ".join(f"{window} {title}" for window, title in self.windows())

    def wait_dialog(self, title):
        """Exactly one window besides the main one, with this title."""
        if not process.poll(process.SETTLE_SECONDS, lambda: [shown for _, shown in self.dialogs()] == [title]):
            raise RoadError(f'no dialog "{title}" appeared; the program\'s windows: {self._describe_windows()}')
        dialog = self.dialogs()[0][0]
        # Where the window manager gives a new window the keyboard only after it is shown, keys sent before would
        # go elsewhere.
        if self.desktop.keyboard_can_stay_behind and not process.poll(process.SETTLE_SECONDS,
                                                                      lambda: self.desktop.focus_is(dialog)):
            raise RoadError(f'the dialog "{title}" did not get the keyboard; it is on {self.desktop.focused()}')
        return dialog

    def wait_no_dialog(self):
        if not process.poll(process.SETTLE_SECONDS, lambda: not self.dialogs()):
            raise RoadError(f"the dialog did not close; the program's windows: {self._describe_windows()}")

    def check_focus_back(self, after):
        """After a dialog the keyboard must be back in the window. Where the desktop cannot say, the next key
        tells, and every caller sends one that shows which control it reached."""
        if self.desktop.focus_is(self.window) is None:
            return
        if not process.poll(process.SETTLE_SECONDS, lambda: self.desktop.focus_is(self.window)):
            raise RoadError(f"after {after} the keyboard focus is on {self.desktop.focused()} (active "
                            f"{self.desktop.active()}), not the window {self.window}")
        print(f"after {after} the keyboard focus is back in the window", flush=True)

    # ---- The keyboard.

    def type(self, text):
        if self.typing == "paste" and not text.isascii():
            self.desktop.paste(text)
        else:
            self.desktop.type(text)

    def key(self, *keys):
        self.desktop.key(*keys)
