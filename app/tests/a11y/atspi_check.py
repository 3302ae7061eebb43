# What a screen reader gets from the window through AT-SPI: names, roles, focus events and the result.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: atspi_check.py PROGRAM OUT_DIR
# Runs inside a session bus, on an X display with a window manager (a11y-run.sh sets both up). Starts
# PROGRAM, follows the AT-SPI focus events while xdotool types into the window, and checks them. Writes
# OUT_DIR/tree.txt (the accessibility tree) and OUT_DIR/events.txt (every focus event seen).
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

PROGRAM, OUT = sys.argv[1], sys.argv[2]
FIRST, SECOND = "prvá osoba", "druhá osoba"
FIELDS = [f"{what}, {person}" for person in (FIRST, SECOND)
          for what in ("Deň narodenia", "Mesiac narodenia", "Rok narodenia", "Meno a priezvisko", "Rodné priezvisko")]
BUTTONS = ["Prepočítaj", "Tlač", "Nový výpočet", "Ulož"]
WORKED_EXAMPLE = ["12", "5", "1970", "Jan Novak", "", "3", "11", "1972", "Eva Novakova", "Kovacova"]
RESULT_PARTS = ["19%", "21%", "28%", "9%", "Pomerne nizka zhoda", "Extremne mala zhoda"]

failures = []
events = []  # (role, name, description, showing) of each object that gained the focus


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return condition


def on_focus(event):
    if event.detail1 != 1:
        return
    source = event.source
    try:
        showing = source.getState().contains(pyatspi.STATE_SHOWING)
        events.append((source.getRoleName(), source.name, source.description, showing))
    except Exception as error:  # the object may be gone already
        events.append(("?", "?", str(error), False))


def pump(seconds=0.0):
    """Lets the bus deliver what is waiting, for at least `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_for(condition, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump()
        if condition():
            return True
        time.sleep(0.05)
    pump()
    return condition()


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, timeout=30)


def focused_names():
    return [name for role, name, _, _ in events]


def find_application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        child = desktop.getChildAtIndex(i)
        if child is not None and child.name == "kondiciogram":
            return child
    return None


def walk(node, depth=0, lines=None):
    lines = [] if lines is None else lines
    state = node.getState()
    lines.append("  " * depth + f"{node.getRoleName()} '{node.name}' description='{node.description}'"
                 f" showing={state.contains(pyatspi.STATE_SHOWING)}")
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, lines)
    return lines


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child
            yield from descendants(child)


def expect_focus(name, what, seconds=10.0):
    """Waits for the next focus event to land on `name`; every focus event must be expected."""
    start = len(events)
    if not wait_for(lambda: len(events) > start, seconds):
        return check(False, f"{what}: no focus event (wanted {name!r})")
    pump(0.2)
    landed = [event[1] for event in events[start:]]
    return check(landed == [name], f"{what}: focus went to {landed}, wanted only {name!r}")


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
program = subprocess.Popen([PROGRAM], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
try:
    app = None
    wait_for(lambda: find_application() is not None, 20)
    app = find_application()
    if not check(app is not None, "the program appears on the accessibility bus"):
        raise SystemExit(1)
    check(wait_for(lambda: app.childCount > 0 and app.getChildAtIndex(0) is not None, 10), "the window is there")
    window = app.getChildAtIndex(0)
    tree = walk(app)
    with open(os.path.join(OUT, "tree.txt"), "w", encoding="utf-8") as file:
        file.write("\n".join(tree) + "\n")

    # The window and its controls as a screen reader names them.
    check(window.name == "Kondiciogram", f"the window is named 'Kondiciogram', not {window.name!r}")
    check(window.getRoleName() in ("frame", "window"), f"the window's role is frame or window, not {window.getRoleName()}")
    controls = {node.name: node for node in descendants(window)}
    for name in FIELDS:
        node = controls.get(name)
        if check(node is not None, f"a field named {name!r}"):
            check(node.getRoleName() == "text", f"{name!r} is a text field, not {node.getRoleName()}")
            check("Enter" in node.description, f"{name!r} says that Enter moves on: {node.description!r}")
    for name in ("Deň narodenia, prvá osoba", "Mesiac narodenia, druhá osoba"):
        node = controls.get(name)
        check(node is not None and ("31" in node.description or "12" in node.description),
              f"{name!r} gives its range: {node.description if node else None!r}")
    for name in BUTTONS:
        node = controls.get(name)
        if check(node is not None, f"a button named {name!r}"):
            check(node.getRoleName() == "push button", f"{name!r} is a push button, not {node.getRoleName()}")
    for name in ("Prvá osoba", "Druhá osoba"):
        check(name in controls, f"a group named {name!r}")

    # The Enter chain, as a screen reader follows it.
    wid = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(program.pid), "--name", "^x{50}$"],
                         check=True, capture_output=True, text=True, timeout=30).stdout.split()[0]
    xdotool("windowactivate", "--sync", wid)
    check(wait_for(lambda: FIELDS[0] in focused_names(), 10), "the focus starts in the first field")
    chain = FIELDS[1:] + ["Prepočítaj"]
    for text, name in zip(WORKED_EXAMPLE, chain):
        if text:
            xdotool("type", "--delay", "20", text)
        xdotool("key", "Return")
        expect_focus(name, f"Enter after {text!r}")

    # What is announced first after the calculation: Novy vypocet, with the result.
    before = len(events)
    xdotool("key", "Return")
    expect_focus("Nový výpočet", "Enter on Prepocitaj")
    announced = events[before:before + 1]
    if check(announced, "an announcement after the calculation"):
        role, name, description, _ = announced[0]
        for part in RESULT_PARTS:
            check(part in name + " " + description, f"the announcement holds {part!r}: {name!r} {description!r}")
        check("Spracované o" in description, f"the announcement holds the time of processing: {description!r}")

    # Back to the fields: the focus goes straight to the first one.
    xdotool("key", "Return")
    expect_focus(FIELDS[0], "Enter on Novy vypocet")

    # An impossible date: the error box is an alert that says why.
    xdotool("type", "--delay", "20", "31")
    xdotool("key", "Return")
    expect_focus(FIELDS[1], "Enter after the day 31")
    xdotool("type", "--delay", "20", "2")
    for name in FIELDS[2:] + ["Prepočítaj"]:
        xdotool("key", "Return")
        expect_focus(name, "walking on to Prepocitaj")
    xdotool("key", "Return")

    def alert():
        for i in range(app.childCount):
            child = app.getChildAtIndex(i)
            if child is not None and child.getRoleName() in ("alert", "dialog") and child.name == "Chyba":
                return child
        return None

    if check(wait_for(lambda: alert() is not None, 10), "an error box named 'Chyba' appears"):
        box = alert()
        texts = [node.name for node in descendants(box)]
        check("Zadane vstupne udaje su chybne!" in texts or "Zadane vstupne udaje su chybne!" in box.description,
              f"the error box says 'Zadane vstupne udaje su chybne!': {texts}")
        check(box.getRoleName() == "alert", f"the error box is an alert, not {box.getRoleName()}")
        xdotool("key", "Return")
        check(wait_for(lambda: alert() is None, 10), "the error box closes on Enter")
    check(wait_for(lambda: focused_names()[-1:] == ["Prepočítaj"], 10), "the focus is back on Prepocitaj")

    # No focus event on a control that was hidden: each object had to be showing when it got the focus.
    pump(0.5)
    for role, name, description, showing in events:
        if name in FIELDS or name in BUTTONS:
            check(showing, f"focus event on a control that is not shown: {role} {name!r}")
finally:
    with open(os.path.join(OUT, "events.txt"), "w", encoding="utf-8") as file:
        for role, name, description, showing in events:
            file.write(f"{role}\t{name}\tshowing={showing}\t{description}\n")
    program.terminate()
    try:
        output = program.communicate(timeout=10)[0]
    except subprocess.TimeoutExpired:
        program.kill()
        output = program.communicate()[0]
    if output.strip():
        print("the program printed:", output.decode(errors="replace"))

print(f"{len(events)} focus events; {len(failures)} failures")
sys.exit(1 if failures else 0)
