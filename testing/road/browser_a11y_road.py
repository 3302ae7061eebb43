# The browser program as a screen reader hears it: Chromium's accessibility tree, read through DevTools.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# AccessibilityRoad: with nothing turned on first, the tree names each of the ten fields and carries its description
# as the desktop's screen reader hears them (the Linux build's window_spoken_texts prints those), the labels are text
# and not text boxes; the node the tree holds focused follows the keyboard along the Enter chain through the fields to
# Prepocitaj and back and forth with Tab and Shift+Tab, with the field's role, name, description and what was typed
# as its value (a letter typed into a date field is refused there too); after Prepocitaj the focus is on Novy vypocet,
# the chart's image carries the result as its description, and a live region holds the same text, which the
# next calculation's result replaces; an impossible date's error box: its text in the tree and its OK focused, and
# the focus back on Prepocitaj once it closes.
#
# Leaves in OUT: a11y-tree.txt (the tree after the calculation) and, where a step fails, failure-page.png.
import json
import os
import subprocess

from . import browser_road, process, steps
from .process import RoadError

# The roles Chromium gives a text field and a button.
TEXT_BOX = "textbox"
BUTTON = "button"
# How long the tree may take to follow a key or a calculation.
FOLLOW_SECONDS = 10
ERROR_TEXT = browser_road.ERROR_TEXT
OK = "OK"


def _property(node, name):
    for entry in node.get("properties", []):
        if entry["name"] == name:
            return entry["value"].get("value")
    return None


def _text(node, field):
    return (node.get(field) or {}).get("value") or ""


class Node:
    """One node of the tree that is not ignored: its role, name, description, value, and whether it is focused or
    a live region."""

    def __init__(self, node):
        self.id = node["nodeId"]
        self.role = _text(node, "role")
        self.name = _text(node, "name")
        self.description = _text(node, "description")
        self.value = _text(node, "value")
        self.focused = bool(_property(node, "focused"))
        self.live = _property(node, "live")
        self.children = node.get("childIds", [])

    def __repr__(self):
        return json.dumps({"role": self.role, "name": self.name, "description": self.description,
                           "value": self.value, "focused": self.focused, "live": self.live}, ensure_ascii=False)


def spoken_texts(tool):
    """What the desktop's screen reader is told of the fields and buttons, from the window's own description."""
    result = subprocess.run([tool], capture_output=True, text=True, timeout=30, check=False)
    if result.returncode != 0:
        raise RoadError(f"{tool} failed: {result.stderr.strip()}")
    return json.loads(result.stdout)


class AccessibilityRoad(browser_road.WindowRoad):
    """The window from the keyboard, as Chromium's accessibility tree tells a screen reader of it."""

    def __init__(self, site, out, work, spoken_tool):
        # No chart to compare: the tree is what this road reads.
        super().__init__(site, out, work, None)
        texts = spoken_texts(spoken_tool)
        self.fields = texts["fields"]
        self.buttons = {button["name"]: button for button in texts["buttons"]}
        # In the window's order of buttons: Prepocitaj, Tlac, Novy vypocet, Uloz.
        names = [button["name"] for button in texts["buttons"]]
        self.prepocitaj, self.novy = names[0], names[2]
        # The Enter chain: the ten fields, then Prepocitaj.
        self.chain = [field["name"] for field in self.fields] + [self.prepocitaj]

    # ---- The tree.

    def nodes(self):
        """The nodes of the page's tree that a screen reader gets, by their ids."""
        found = {}
        for node in self.browser.cdp("Accessibility.getFullAXTree")["nodes"]:
            if not node.get("ignored"):
                found[node["nodeId"]] = Node(node)
        return found

    def focused(self, nodes):
        """The focused node below the page's own."""
        return [node for node in nodes.values() if node.focused and node.role != "RootWebArea"]

    def text_below(self, nodes, node):
        """The text a live region or another node holds in its subtree."""
        parts = []
        for child in node.children:
            if child in nodes:
                below = nodes[child]
                parts.append(below.name if below.role == "StaticText" else self.text_below(nodes, below))
        return "".join(parts)

    def wait_focus(self, role, name, what, value=None, description=None):
        """Polls until the one focused node has this role and name (and value, description where given)."""
        seen = {"focused": None}

        def found():
            focus = self.focused(self.nodes())
            seen["focused"] = focus
            if len(focus) != 1:
                return False
            node = focus[0]
            return (node.role == role and node.name == name and (value is None or node.value == value)
                    and (description is None or node.description == description))

        if not process.poll(FOLLOW_SECONDS, found):
            raise RoadError(f"{what}: the focused node is not the {role} {name!r}"
                            f"{'' if value is None else f' holding {value!r}'} within {FOLLOW_SECONDS} s; focused: "
                            f"{seen['focused']}")
        return seen["focused"][0]

    def wait_field(self, index, what, value=None):
        field = self.fields[index]
        return self.wait_focus(TEXT_BOX, field["name"], what, value, field["description"])

    def wait_button(self, name, what):
        return self.wait_focus(BUTTON, name, what, description=self.buttons[name]["description"])

    def wait_chain(self, index, what, value=None):
        if index < len(self.fields):
            return self.wait_field(index, what, value)
        return self.wait_button(self.prepocitaj, what)

    # ---- The steps.

    def named_fields(self):
        """On from the start: every field named and described as on the desktop, each once; the labels as text."""
        self.browser.cdp("Accessibility.enable")
        nodes = self.nodes()
        if any(node.role == BUTTON and node.name == "Enable Screen Reader" for node in nodes.values()):
            raise RoadError("the page still offers a button to turn the screen reader's tree on")
        # The focused node speaks for the field that has the keyboard; the fields' own nodes are the others.
        fields = [node for node in nodes.values() if node.role == TEXT_BOX and not node.focused]
        for expected in self.fields:
            named = [node for node in fields if node.name == expected["name"]]
            if len(named) != 1 or named[0].description != expected["description"]:
                raise RoadError(f"the tree has not one text box named {expected['name']!r} described "
                                f"{expected['description']!r}: {named}")
        names = {expected["name"] for expected in self.fields}
        others = [node for node in fields if node.name not in names]
        if others:
            raise RoadError(f"text boxes besides the ten fields (a label made a text box?): {others}")
        labels = [node for node in nodes.values() if node.role == "StaticText" and node.name.endswith(":")]
        if not labels:
            raise RoadError("the fields' labels are not in the tree as text")
        print(f"the ten fields named and described; {len(labels)} labels as text: "
              f"{sorted({node.name for node in labels})}", flush=True)
        self.check_buttons(nodes, [self.prepocitaj])

    def check_buttons(self, nodes, shown):
        """The buttons of the mode are in the tree by their names, the other mode's are not."""
        found = sorted({node.name for node in nodes.values() if node.role == BUTTON and not node.focused})
        if found != sorted(shown):
            raise RoadError(f"the tree's buttons are {found}, not {sorted(shown)}")
        print(f"the buttons in the tree: {found}", flush=True)

    def enter_chain(self):
        """The worked example typed field by field: the focus starts in the first field, holds what is typed, and
        each Enter takes it to the next control of the chain."""
        self.wait_chain(0, "at the start")
        for index, text in enumerate(steps.WORKED_EXAMPLE):
            if text:
                self.type(text)
                self.wait_chain(index, f"typing {text!r}", value=text)
            self.key("Return")
            self.wait_chain(index + 1, f"Enter after {text!r}")
        print(f"the focused node followed Enter through {len(self.chain)} controls, each field holding what was "
              "typed", flush=True)

    def tab_moves(self):
        """From Prepocitaj, Tab and Shift+Tab: each move the focused node follows, a field holding its text."""
        last = len(self.chain) - 1
        # (key, where the focus goes in the chain)
        moves = (("Tab", 0), ("Tab", 1), ("Tab", 2), ("shift+Tab", 1), ("shift+Tab", 0), ("shift+Tab", last))
        for key, index in moves:
            self.key(key)
            value = steps.WORKED_EXAMPLE[index] if index < len(self.fields) else None
            self.wait_chain(index, f"{key} to {self.chain[index]!r}", value)
        print(f"the focused node followed {', '.join(key for key, _ in moves)}", flush=True)

    def refused_letter(self):
        """A letter typed into a date field is refused there, and the focused node's value stays the field's."""
        self.key("Tab")
        day = steps.WORKED_EXAMPLE[0]
        self.wait_chain(0, "Tab to the first field", day)
        # The field is entered selected whole; the letter would replace its text, were it not refused.
        self.type("x")
        self.wait_chain(0, "a letter typed into the day", day)
        name = self.fields[0]["name"]
        own = [node.value for node in self.nodes().values() if node.role == TEXT_BOX and node.name == name
               and not node.focused]
        if own != [day]:
            raise RoadError(f"the day's own node holds {own} after a letter, not {day!r}")
        print(f"a letter typed into the day: the field and its focused node still hold {day!r}", flush=True)
        # Left, the day is still a number: no error box, the focus straight on Prepocitaj.
        self.key("shift+Tab")
        self.wait_chain(len(self.chain) - 1, "Shift+Tab back to Prepocitaj")

    def result(self):
        """Enter on Prepocitaj: Novy vypocet focused and described by the result, the chart's image described by it,
        and a live region holding it."""
        self.calculate()
        focus = self.wait_focus(BUTTON, self.novy, "after Prepocitaj")
        result = focus.description
        for part in steps.WORKED_EXAMPLE_RESULT:
            if part not in result:
                raise RoadError(f"Novy vypocet's description does not hold {part!r}: {result!r}")
        nodes = self.wait_live(result, "after Prepocitaj")
        charts = [node for node in nodes.values() if node.role == "image" and node.description == result]
        if len(charts) != 1:
            raise RoadError(f"no image in the tree described by the result: "
                            f"{[node for node in nodes.values() if node.role == 'image']}")
        print(f"the chart {charts[0].name!r} and a live region hold the result: {result!r}", flush=True)
        self.check_buttons(nodes, [name for name in self.buttons if name != self.prepocitaj])
        with open(os.path.join(self.out, "a11y-tree.txt"), "w", encoding="utf-8") as file:
            for node in nodes.values():
                file.write(f"{node!r}\n")

    def wait_live(self, text, what):
        """Polls until a live region of the tree holds text; the tree then."""
        seen = {"nodes": {}, "regions": []}

        def found():
            seen["nodes"] = self.nodes()
            seen["regions"] = [self.text_below(seen["nodes"], node) for node in seen["nodes"].values()
                               if node.live in ("polite", "assertive")]
            return text in seen["regions"]

        if not process.poll(FOLLOW_SECONDS, found):
            raise RoadError(f"{what}: no live region holds {text!r} within {FOLLOW_SECONDS} s; the regions hold "
                            f"{seen['regions']}")
        return seen["nodes"]

    def next_result(self):
        """Novy vypocet, the second person's day corrected, Prepocitaj: the live region holds the new result."""
        before = self.focused(self.nodes())[0].description
        steps.new_calculation(self)
        self.wait_chain(0, "Enter on Novy vypocet", steps.WORKED_EXAMPLE[0])
        steps.enter_fields(self, ("",) * 5 + ("4",) + ("",) * 4)
        self.wait_chain(len(self.chain) - 1, "Enter along the chain to Prepocitaj")
        self.calculate()
        result = self.wait_focus(BUTTON, self.novy, "after Prepocitaj again").description
        if result == before:
            raise RoadError(f"the corrected date gave the same result: {result!r}")
        self.wait_live(result, "after the second Prepocitaj")
        print(f"the live region holds the new result: {result!r}", flush=True)

    def error_box(self):
        """Novy vypocet, 31.2., Prepocitaj: the box's text in the tree, its OK focused; Enter closes it, and the
        focus is back on Prepocitaj."""
        steps.new_calculation(self)
        steps.walk_to_prepocitaj(self, steps.IMPOSSIBLE_DATE)
        self.wait_chain(len(self.chain) - 1, "Enter along the chain to Prepocitaj")
        self.key("Return")
        self.wait_focus(BUTTON, OK, "the error box")
        if not any(ERROR_TEXT in node.name for node in self.nodes().values() if node.role == "StaticText"):
            raise RoadError(f"the error box's text {ERROR_TEXT!r} is not in the tree")
        print(f"the error box: {ERROR_TEXT!r} in the tree, {OK!r} focused", flush=True)
        steps.answer(self, "Return")
        self.wait_chain(len(self.chain) - 1, "Enter on OK")
        print("Enter closed it: the focus is back on Prepocitaj", flush=True)

    def run(self):
        self.run_steps([
            ("the page, until the window replaces its white", self.window),
            ("the tree from the start: the ten fields named and described", self.named_fields),
            ("the worked example with Enter: the focused node follows, holding what is typed", self.enter_chain),
            ("Tab and Shift+Tab from Prepocitaj", self.tab_moves),
            ("a letter typed into a date field", self.refused_letter),
            ("Enter on Prepocitaj: the result in the tree and in a live region", self.result),
            ("Novy vypocet, a corrected day, Prepocitaj: the new result", self.next_result),
            ("Novy vypocet, 31.2., Prepocitaj: the error box", self.error_box),
        ])
