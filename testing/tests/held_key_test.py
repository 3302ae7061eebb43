# A key held down on a private desktop reaches the window once, however long it is down: the desktop repeats no key.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: held_key_test.py PROGRAM
# On a bare private desktop, a digit is held down in the program's first field for longer than an X server waits
# before it repeats a key, then released; the field's text, copied back out through the clipboard, is that one
# digit. A road holds a key while a dialog closes, and a machine under load can hold one between its press and its
# release: a repeated Enter would answer the box that the first one opened.
import os
import sys
import tempfile
import time
import unittest

from road import process
from road.desktop import XvfbDesktop
from road.program import Program

PROGRAM = None
DIGIT = "7"
# Longer than an X server's default delay before it repeats a held key, and several of its repeats after it.
HELD_SECONDS = 1.5


class HeldKey(unittest.TestCase):
    def test_a_held_key_is_one_press(self):
        with tempfile.TemporaryDirectory() as work:
            with XvfbDesktop(work) as desktop:
                with Program(desktop, [PROGRAM], work) as program:
                    desktop.focus(program.wait_window())
                    desktop.key_down(DIGIT)
                    time.sleep(HELD_SECONDS)
                    desktop.key_up(DIGIT)
                    program.key("shift+Home", "ctrl+c")
                    copied = lambda: process.run(["xclip", "-selection", "clipboard", "-out"], desktop.env,
                                                 check=False)
                    self.assertTrue(process.poll(process.SETTLE_SECONDS, lambda: copied() == DIGIT),
                                    f"the field holds {copied()!r}")


if __name__ == "__main__":
    if process.missing_tools(("Xvfb", "xdotool", "xclip")):
        print(f"SKIPPED: held_key_test: {', '.join(process.missing_tools(('Xvfb', 'xdotool', 'xclip')))} not "
              "installed")
        sys.exit(77)
    PROGRAM = os.path.realpath(sys.argv.pop(1))
    unittest.main(verbosity=2)
