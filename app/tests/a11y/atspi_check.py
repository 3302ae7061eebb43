# What a screen reader gets from the window through AT-SPI: names, roles, focus events and the result.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: atspi_check.py PROGRAM OUT_DIR
# Starts a private desktop with a window manager (the road driver's), and on it a session bus of its own that
# starts the accessibility bus on demand, with Qt's accessibility switched on; inside that bus it runs itself
# again, starts PROGRAM, follows the AT-SPI focus events while the road's steps type into the window, and checks
# them. Writes OUT_DIR/tree.txt (the accessibility tree) and OUT_DIR/events.txt (every focus event seen). Exits
# 77 (skip) where a part of the stack is missing.
import os
import shutil
import subprocess
import sys
import tempfile
import time

from road import process, steps
from road.desktop import OpenboxDesktop
from road.process import TITLE
from road.program import Program

# Set for the run inside the session bus.
INSIDE = "KONDICIOGRAM_A11Y_INSIDE_BUS"
# What the session bus and the accessibility bus say about themselves, which is no finding.
BUS_CHATTER = ("Failed to set fd limit", "Activating service", "Successfully activated",
               "SpiRegistry daemon is running")


def skip(reason):
    print(f"SKIPPED: a11y: {reason}", file=sys.stderr, flush=True)
    sys.exit(77)


def outside(program_path, out):
    """The desktop and the session bus around the run inside it."""
    for tool in ("dbus-run-session", "Xvfb", "openbox", "xdotool", "xprop"):
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed")
    if not os.access("/usr/libexec/at-spi-bus-launcher", os.X_OK):
        skip("at-spi2-core is not installed")
    try:
        import pyatspi  # noqa: F401, pylint: disable=import-outside-toplevel,unused-import
    except ImportError:
        skip("python3-pyatspi is not installed")
    os.makedirs(out, exist_ok=True)
    for name in ("tree.txt", "events.txt"):
        if os.path.exists(os.path.join(out, name)):
            os.remove(os.path.join(out, name))
    process.exit_on_signals()
    with tempfile.TemporaryDirectory() as work:
        os.chmod(work, 0o700)
        with OpenboxDesktop(work) as desktop:
            # The desktop is a fresh session without a bus; the check and the program get one of their own.
            env = dict(desktop.program_env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **{INSIDE: "1"})
            bus = process.start(["dbus-run-session", "--", sys.executable, "-B", os.path.abspath(__file__),
                                 program_path, out], env, stderr=subprocess.PIPE, text=True)
            try:
                _, errors = bus.communicate(timeout=170)
            finally:
                process.stop(bus)
            for line in errors.splitlines():
                if not any(chatter in line for chatter in BUS_CHATTER):
                    print(line, file=sys.stderr)
            return bus.returncode


if __name__ == "__main__" and not os.environ.get(INSIDE):
    sys.exit(outside(os.path.realpath(sys.argv[1]), os.path.abspath(sys.argv[2])))

import pyatspi
from gi.repository import GLib

PROGRAM, OUT = sys.argv[1], sys.argv[2]
FIRST, SECOND = "prvá osoba", "druhá osoba"
FIELDS = [f"{what}, {person}" for person in (FIRST, SECOND)
          for what in ("Deň narodenia", "Mesiac narodenia", "Rok narodenia", "Meno a priezvisko", "Rodné priezvisko")]
BUTTONS = ["Prepočítaj", "Tlač", "Nový výpočet", "Ulož"]

FINDINGS = process.Findings()
failures = FINDINGS.failures
check = FINDINGS.check
events = []  # (role, name, description, showing) of each object that gained the focus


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
work = tempfile.mkdtemp()
desktop = OpenboxDesktop.attach(dict(os.environ))
program = Program(desktop, [PROGRAM], work).start()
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
    wid = program.wait_window(TITLE)
    desktop.x("xdotool", "windowactivate", "--sync", wid, timeout=30)
    check(wait_for(lambda: FIELDS[0] in focused_names(), 10), "the focus starts in the first field")
    chain = FIELDS[1:] + ["Prepočítaj"]
    steps.type_both_persons(program, steps.WORKED_EXAMPLE,
                            lambda i: expect_focus(chain[i], f"Enter after {steps.WORKED_EXAMPLE[i]!r}"))

    # What is announced first after the calculation: Novy vypocet, with the result.
    before = len(events)
    steps.calculate(program)
    expect_focus("Nový výpočet", "Enter on Prepocitaj")
    announced = events[before:before + 1]
    if check(announced, "an announcement after the calculation"):
        role, name, description, _ = announced[0]
        for part in steps.WORKED_EXAMPLE_RESULT:
            check(part in name + " " + description, f"the announcement holds {part!r}: {name!r} {description!r}")
        check("Spracované o" in description, f"the announcement holds the time of processing: {description!r}")

    # Back to the fields: the focus goes straight to the first one.
    steps.new_calculation(program)
    expect_focus(FIELDS[0], "Enter on Novy vypocet")

    # An impossible date: the error box is an alert that says why.
    steps.walk_to_prepocitaj(program, steps.IMPOSSIBLE_DATE,
                             lambda i: expect_focus(chain[i], f"Enter after the day {steps.IMPOSSIBLE_DATE[0]}"
                                                    if i == 0 else "walking on to Prepocitaj"))
    steps.calculate(program)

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
        steps.answer(program, "Return")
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
    program.stop()
    output = "".join(program.output())
    shutil.rmtree(work, ignore_errors=True)
    if output.strip():
        print("the program printed:", output)

print(f"{len(events)} focus events; {len(failures)} failures")
sys.exit(1 if failures else 0)
