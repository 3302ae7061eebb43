#!/usr/bin/env bash
# Runs the AT-SPI check of the window as a screen reader would meet it: a private X display with a window
# manager, a session bus of its own that starts the accessibility bus on demand, Qt's accessibility switched on.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: a11y-run.sh PROGRAM OUT_DIR
# Leaves OUT_DIR/tree.txt and OUT_DIR/events.txt. Exits 77 (skip) where a part of the stack is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../scripts/desktop.sh"
python=/usr/bin/python3
program=$(realpath "$1")
out=$(mkdir -p "$2" && cd "$2" && pwd)

for tool in dbus-run-session Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: a11y: $tool is not installed" >&2; exit 77; }
done
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "SKIPPED: a11y: at-spi2-core is not installed" >&2; exit 77; }
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIPPED: a11y: python3-pyatspi is not installed" >&2; exit 77; }
rm -f "$out/tree.txt" "$out/events.txt"

desktop_folder
start_desktop openbox "$desktop_work"
# The desktop is a fresh session without a bus; the check and the program get one of their own.
env "${desktop_env[@]}" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  dbus-run-session -- "$python" "$here/atspi_check.py" "$program" "$out" \
  2> >(grep -Ev 'Failed to set fd limit|Activating service|Successfully activated|SpiRegistry daemon is running' >&2)
