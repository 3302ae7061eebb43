#!/usr/bin/env bash
# Runs the AT-SPI check of the window as a screen reader would meet it: a session bus that starts the
# accessibility bus on demand, a private X display with a window manager, Qt's accessibility switched on.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: a11y-run.sh PROGRAM OUT_DIR
# Leaves OUT_DIR/tree.txt and OUT_DIR/events.txt. Exits 77 (skip) where a part of the stack is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3

if [ "${1:-}" = --inside ]; then
  shift
  . "$here/../../../scripts/xvfb.sh"
  program=$1 out=$2
  work=$(mktemp -d)
  chmod 700 "$work"
  xvfb_pid=
  openbox_pid=
  cleanup() {
    set +e
    stop_process "$openbox_pid"
    stop_process "$xvfb_pid"
    rm -rf "$work"
  }
  trap cleanup EXIT
  trap 'exit 1' INT TERM
  start_xvfb "$work"
  export XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
  mkdir -p "$HOME"
  unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  openbox_pid=$!
  # The window manager is ready once it announces on the root window what it supports.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW && break
    sleep 0.1
  done
  "$python" "$here/atspi_check.py" "$program" "$out"
  exit
fi

program=$(realpath "$1")
out=$2
for tool in dbus-run-session Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: a11y: $tool is not installed" >&2; exit 77; }
done
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "SKIPPED: a11y: at-spi2-core is not installed" >&2; exit 77; }
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIPPED: a11y: python3-pyatspi is not installed" >&2; exit 77; }
mkdir -p "$out"
rm -f "$out/tree.txt" "$out/events.txt"
# A session bus of its own, which starts the accessibility bus when the first client asks for it.
dbus-run-session -- bash "$0" --inside "$program" "$out" \
  2> >(grep -Ev 'Failed to set fd limit|Activating service|Successfully activated|SpiRegistry daemon is running' >&2)
