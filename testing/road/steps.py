# The steps a user takes through the window from the keyboard, written once for every road that takes them.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The window's Enter chain runs through the ten fields to Prepocitaj; each field is entered selected whole, so
# that what is typed replaces it. A step only sends keys; after_each(i), where given, runs after the i-th Enter,
# for a road that checks where each one went.
import os

from .process import RoadError

# What a road leaves in its folder for people to look at: screenshots, saved charts, printed pages.
LEFT_FOR_PEOPLE = (".png", ".jpg", ".pdf")

# The first person's day, month, year, name and maiden name, then the second person's.
WORKED_EXAMPLE = ("12", "5", "1970", "Jan Novak", "", "3", "11", "1972", "Eva Novakova", "Kovacova")
FIELD_COUNT = len(WORKED_EXAMPLE)
# What the worked example's result says besides the time: its percentages and two of its ratings.
WORKED_EXAMPLE_RESULT = ("19%", "21%", "28%", "9%", "Pomerne nizka zhoda", "Extremne mala zhoda")
# The worked example with the second person born a day later.
CORRECTED = WORKED_EXAMPLE[:5] + ("4",) + WORKED_EXAMPLE[6:]
# A day February never has, in the first person's day and month.
IMPOSSIBLE_DATE = ("31", "2")


def enter_fields(program, texts, after_each=None):
    """Types each text into the field that has the keyboard and presses Enter; an empty text is left as it is."""
    for index, text in enumerate(texts):
        if text:
            program.type(text)
        program.key("Return")
        if after_each:
            after_each(index)


def type_both_persons(program, fields=WORKED_EXAMPLE, after_each=None):
    """From the first field, every field typed: the keyboard ends on Prepocitaj."""
    enter_fields(program, fields, after_each)


def calculate(program):
    """Enter on Prepocitaj."""
    program.key("Return")


def new_calculation(program):
    """Enter on Novy vypocet: the keyboard goes to the first field."""
    program.key("Return")


def walk_to_prepocitaj(program, typed, after_each=None):
    """From the first field: these texts typed into the first fields, Enter over the others to Prepocitaj."""
    enter_fields(program, tuple(typed) + ("",) * (FIELD_COUNT - len(typed)), after_each)


def answer(program, key):
    """Answers the dialog that has the keyboard: Return, Escape, or a button's mnemonic."""
    program.key(key)


def fresh_out(out):
    """The folder a road leaves its pictures in, made where it is missing and emptied of an earlier run's, which
    would pass for this run's (a failure's screen after a pass, a step's screenshot that this run never took)."""
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        if name.endswith(LEFT_FOR_PEOPLE):
            os.remove(os.path.join(out, name))
    return out


def take_road(road, on_failure):
    """Takes each (title, step) in turn, printing its title; a step that fails calls on_failure() first, which keeps
    what the screen showed then."""
    for title, step in road:
        print(f"== {title}", flush=True)
        try:
            step()
        except RoadError:
            on_failure()
            raise
