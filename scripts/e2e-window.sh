#!/usr/bin/env bash
# Runs the program under its own Xvfb, types the worked example with xdotool, checks the chart on screen,
# then saves it from the keyboard through the save dialog and checks the JPEG file.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: e2e-window.sh PROGRAM CHART_CHECK OUT_DIR
# Leaves OUT_DIR/window-input.png (filled-in fields), window-result.png (the chart), expected-chart.png,
# chart-diff.png, save-dialog.png (the dialog with the typed name) and saved-chart.jpg (the saved file).
# Every wait is bounded; Xvfb and the program are stopped by their process ids.
set -euo pipefail
. "$(dirname "$0")/xvfb.sh"

program=$(realpath "$1")
chart_check=$2
out=$3
mkdir -p "$out"
rm -f "$out"/window-input.png "$out"/window-result.png "$out"/chart-diff.png "$out"/expected-chart.png \
  "$out"/save-dialog.png "$out"/saved-chart.jpg

for tool in Xvfb xdotool import identify compare; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
chmod 700 "$work"
xvfb_pid=
app_pid=
cleanup() {
  set +e
  stop_process "$app_pid"
  stop_process "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

start_xvfb "$work" || exit 1
echo "Xvfb on $DISPLAY (pid $xvfb_pid)"

export XDG_RUNTIME_DIR="$work"
export QT_QPA_PLATFORM=xcb
# No desktop here: Qt's own file dialog, whatever the calling session's desktop would have chosen.
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI
# The save dialog opens in the working folder, so the name typed there needs no path: typing a path
# lets the dialog's completion list open and close under the keys, which can swallow one of them.
saved_dir="$work/saved"
mkdir -p "$saved_dir"
(cd "$saved_dir" && exec "$program") >"$work/program.log" 2>&1 &
app_pid=$!

title=$(printf 'x%.0s' $(seq 50))
wid=
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n1 || true)
  [ -n "$wid" ] && break
  kill -0 "$app_pid" 2>/dev/null || { cat "$work/program.log"; echo "the program ended early"; exit 1; }
  sleep 0.1
done
[ -n "$wid" ] || { cat "$work/program.log"; echo "no window titled with 50 x appeared"; exit 1; }
timeout 10 xdotool windowfocus --sync "$wid"
# With no window manager there is no frame: the client area itself sits at 235,99.
geometry=$(xdotool getwindowgeometry "$wid")
echo "$geometry"
grep -q 'Position: 235,99' <<<"$geometry" && grep -q 'Geometry: 667x540' <<<"$geometry" \
  || { echo "the window is not 667x540 at 235,99"; exit 1; }

type_field() {
  [ -n "$1" ] && timeout 20 xdotool type --delay 30 -- "$1"
  timeout 5 xdotool key --delay 30 Return
}

fields=("12" "5" "1970" "Jan Novak" "" "3" "11" "1972" "Eva Novakova" "Kovacova")
for field in "${fields[@]}"; do
  type_field "$field"
done
sleep 1
import -window "$wid" "$out/window-input.png"

# The focus is on Prepocitaj now: Enter calculates.
timeout 5 xdotool key Return

passed=
for _ in $(seq 50); do
  sleep 0.2
  import -window "$wid" "$out/window-result.png"
  if QT_QPA_PLATFORM=offscreen "$chart_check" "$out/window-result.png" "$out/expected-chart.png" "$out/chart-diff.png" "${fields[@]}" \
       >"$work/check.log" 2>&1; then
    passed=1
    break
  fi
done
cat "$work/check.log"
kill -0 "$app_pid" 2>/dev/null || { cat "$work/program.log"; echo "the program ended during the test"; exit 1; }
[ -n "$passed" ] || { echo "the chart on screen differs from the expected chart; see $out/chart-diff.png"; exit 1; }
echo "screenshots: $out/window-input.png $out/window-result.png"

# The save road: Tab from Novy vypocet to Uloz, Enter opens the dialog, the name is typed, Enter saves.
# Any window other than the main one is the dialog.
dialog_window() {
  xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null | grep -vx "$wid" | head -n1 || true
}
wait_dialog() {
  local dialog=
  for _ in $(seq 100); do
    dialog=$(dialog_window)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  echo "$dialog"
}
wait_no_dialog() {
  for _ in $(seq 100); do
    [ -z "$(dialog_window)" ] && return 0
    sleep 0.1
  done
  return 1
}
timeout 5 xdotool key --delay 50 Tab Return
dialog=$(wait_dialog)
[ -n "$dialog" ] || { cat "$work/program.log"; echo "Enter on Uloz opened no dialog"; exit 1; }
echo "save dialog: window $dialog, \"$(xdotool getwindowname "$dialog")\""
# The file name field has the focus: the typed name needs no click.
timeout 20 xdotool type --delay 30 -- chart
sleep 0.5
import -window "$dialog" "$out/save-dialog.png"
timeout 5 xdotool key Return
wait_no_dialog || { import -window root "$out/save-dialog.png"; echo "the dialog did not close on Enter"; exit 1; }

saved="$saved_dir/chart.jpg"
for _ in $(seq 50); do
  [ -s "$saved" ] && break
  sleep 0.1
done
[ -s "$saved" ] || { ls -la "$saved_dir"; cat "$work/program.log"; echo "no file $saved after saving"; exit 1; }
cp "$saved" "$out/saved-chart.jpg"
facts=$(identify -format '%m %wx%h %[colorspace] %[interlace] %[jpeg:colorspace]\n' "$saved" 2>&1)
echo "saved: $facts"
[ "$(ls -A "$saved_dir")" = chart.jpg ] || { ls -la "$saved_dir"; echo "the folder holds more than chart.jpg"; exit 1; }
# Interlace None is baseline (a progressive file says JPEG); colour space 2 is YCbCr, a colour JPEG.
grep -qx 'JPEG 640x480 sRGB None 2' <<<"$facts" || { echo "not a 640x480 baseline colour JPEG"; exit 1; }
# The file shows the chart: JPEG's error and the processing time aside, it matches the expected chart.
error=$(compare -metric MAE "$saved" "$out/expected-chart.png" null: 2>&1 || true)
echo "saved file against the expected chart, mean absolute error: $error"
awk -v e="$error" 'BEGIN { split(e, a, /[()]/); exit !(a[2] != "" && a[2] + 0 < 0.02) }' \
  || { echo "the saved file does not show the chart"; exit 1; }

# The keyboard is back on Uloz: Enter opens the dialog again, Escape closes it without saving.
timeout 5 xdotool key Return
dialog=$(wait_dialog)
[ -n "$dialog" ] || { echo "after saving, Enter no longer reaches Uloz"; exit 1; }
timeout 5 xdotool key Escape
wait_no_dialog || { echo "Escape did not close the dialog"; exit 1; }
[ "$(ls -A "$saved_dir")" = chart.jpg ] || { ls -la "$saved_dir"; echo "cancelling wrote something"; exit 1; }
kill -0 "$app_pid" 2>/dev/null || { cat "$work/program.log"; echo "the program ended during the save"; exit 1; }
echo "saved chart: $out/saved-chart.jpg"
