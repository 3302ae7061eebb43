# Text that xdotool would misplace goes into the window through the clipboard, letters with diacritics whole.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: paste_test.py PROGRAM
# On a bare private desktop, a name is pasted into the program's first name field and a letter typed after it;
# the field's text, copied back out through the clipboard, is the name and the letter. The clipboard's owner
# that the paste started is stopped with the desktop.
import os
import sys
import tempfile
import unittest

from road import process, steps
from road.desktop import XvfbDesktop
from road.program import Program

PROGRAM = None
NAME = "Ján Nováková-Ďurčeková"
# From the first field, Enter to the first person's name.
TO_THE_NAME = 3


class Paste(unittest.TestCase):
    def test_non_ascii_text_arrives_whole(self):
        with tempfile.TemporaryDirectory() as work:
            with XvfbDesktop(work) as desktop:
                with Program(desktop, [PROGRAM], work, typing="paste") as program:
                    desktop.focus(program.wait_window())
                    steps.enter_fields(program, ("",) * TO_THE_NAME)
                    program.type(NAME)
                    clipboard = desktop._clipboard
                    self.assertTrue(process.alive(clipboard), "the paste's clipboard owner ended early")
                    program.type("X")
                    program.key("shift+Home", "ctrl+c")
                    copied = lambda: process.run(["xclip", "-selection", "clipboard", "-out"], desktop.env,
                                                 check=False)
                    self.assertTrue(process.poll(process.SETTLE_SECONDS, lambda: copied() == NAME + "X"),
                                    f"the field holds {copied()!r}")
            self.assertFalse(process.alive(clipboard), "the clipboard owner outlived the desktop")


if __name__ == "__main__":
    if process.missing_tools(("Xvfb", "xdotool", "xclip")):
        print(f"SKIPPED: paste_test: {', '.join(process.missing_tools(('Xvfb', 'xdotool', 'xclip')))} not installed")
        sys.exit(77)
    PROGRAM = os.path.realpath(sys.argv.pop(1))
    unittest.main(verbosity=2)
