#!/usr/bin/env python3
# Prints a test preset's environment (CMakePresets.json) as shell assignments, for a script that runs tests itself.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: eval "$(preset-environment.py PRESET)"
# Only the macro ${sourceDir} is expanded: the presets' environments use no other.
import json
import os
import shlex
import sys


def main():
    if len(sys.argv) != 2:
        print("usage: preset-environment.py PRESET", file=sys.stderr)
        return 2
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(os.path.join(source, "CMakePresets.json"), encoding="utf-8") as file:
        presets = json.load(file)
    found = [preset for preset in presets.get("testPresets", []) if preset["name"] == sys.argv[1]]
    if not found:
        print(f"preset-environment: no test preset {sys.argv[1]!r}", file=sys.stderr)
        return 1
    for name, value in found[0].get("environment", {}).items():
        print(f"export {name}={shlex.quote(value.replace('${sourceDir}', source))}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
