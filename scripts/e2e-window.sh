#!/usr/bin/env bash
# The road a user takes through the window, from the keyboard (xdotool), on one private desktop.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: e2e-window.sh DESKTOP PROGRAM CHART_CHECK OUT_DIR [SCALE]
# DESKTOP is xvfb (no window manager), openbox or wayland (weston); see scripts/desktop.sh. SCALE 2 runs on
# a high-density screen.
#
# The road: both persons typed and Enter on Prepocitaj; the chart on screen is the program's own drawing
# pixel for pixel (CHART_CHECK); Tlac with no printer and its error box; saved through the save dialog, the
# file is that chart's JPEG. Novy vypocet,
# Enter along the fields to the second person's day, a new day typed over the selected one, the new chart.
# The same name saved again: the replace question answered Nie keeps the file, Ano replaces it. Novy vypocet,
# an impossible date, the error box "Chyba". Tab back to the first field, the first name copied and pasted
# over the year, the error box of a date field that holds no number. Shift+Tab back, the date typed over, the
# chart again. After every dialog the keyboard is back in the window and the next key reaches the control
# that had it; window and dialog titles are checked where the desktop has them; the program writes nothing.
# At SCALE 2 the road is the first chart, shown with every pixel doubled and not blurred, and its file,
# which holds the same pixels as at scale 1.
#
# Leaves in OUT_DIR: window-input.png, chart-*.png (screenshot, -expected, -diff), save-dialog.png,
# replace-question.png, error-box.png, number-error-box.png, saved-chart.jpg, and on openbox window-frame.png.
# Every wait is a bounded poll for a condition; the desktop and the program are stopped by their process ids.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/desktop.sh"

usage() {
  echo "usage: $0 xvfb|openbox|wayland PROGRAM CHART_CHECK OUT_DIR [1|2]" >&2
  exit 2
}
[ $# -eq 4 ] || [ $# -eq 5 ] || usage
desktop=$1
program=$(realpath "$2")
chart_check=$(realpath "$3")
out=$4
scale=${5:-1}
case $desktop in xvfb | openbox | wayland) ;; *) usage ;; esac
case $scale in 1 | 2) ;; *) usage ;; esac

tools=(xdotool xwininfo import identify compare cmp)
[ "$desktop" = wayland ] && tools+=(weston-screenshooter)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)"; exit 1; }
done
mkdir -p "$out"
find "$out" -maxdepth 1 -type f \( -name '*.png' -o -name '*.jpg' \) -delete

started=$SECONDS
work=$(mktemp -d)
chmod 700 "$work"
app_pid=
cleanup() {
  set +e
  stop_process "$app_pid"
  stop_desktop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAILED on $desktop (scale $scale): $*"
  for stream in out err; do
    [ -s "$work/program.$stream" ] && { echo "the program's std$stream:"; cat "$work/program.$stream"; }
  done
  exit 1
}
step() { echo "== $*"; }
alive() { kill -0 "$app_pid" 2>/dev/null || fail "the program ended (while: $*)"; }

start_desktop "$desktop" "$work" "$scale" || fail "the desktop did not start"
echo "desktop $desktop, scale $scale, X display $DISPLAY${WAYLAND_DISPLAY:+, Wayland socket $WAYLAND_DISPLAY}"

# The save dialog opens in the working folder, so the name typed there needs no path: typing a path lets the
# dialog's completion list open and close under the keys, which can swallow one of them.
saved_dir="$work/saved"
mkdir -p "$saved_dir"
# Tlac must never reach a real printer: the program sees no print scheduler at all.
export CUPS_SERVER="$work/no-print-scheduler.sock"
unset PRINTER LPDEST
(cd "$saved_dir" && exec env "${desktop_env[@]}" "$program") >"$work/program.out" 2>"$work/program.err" &
app_pid=$!

title=$(printf 'x%.0s' $(seq 50))

# ---- The windows of the program, as the desktop knows them: "ID<TAB>TITLE" per visible window.
scene_graph() { timeout 2 weston-debug scene-graph 2>/dev/null || true; }
# Wayland: "SURFACE<TAB>TITLE<TAB>APP_ID<TAB>X,Y<TAB>OPAQUE_X,OPAQUE_Y,OPAQUE_W,OPAQUE_H" per toplevel, in
# compositor coordinates; the opaque area is the window's content without Qt's decorations.
wayland_toplevels() {
  scene_graph | awk -v pid="$app_pid" '
    function flush() { if (id != "") print id "\t" title "\t" app "\t" pos "\t" opaque; id = "" }
    function numbers(s, a) { gsub(/->/, " ", s); gsub(/[^0-9 -]/, " ", s); return split(s, a, " ") }
    /^[ \t]*View [0-9]+ \(/ { flush() }
    /^[ \t]*View [0-9]+ \(role xdg_toplevel, PID / {
      if (!match($0, /PID [0-9]+,/) || substr($0, RSTART + 4, RLENGTH - 5) != pid) next
      match($0, /surface ID [0-9]+/); id = substr($0, RSTART + 11, RLENGTH - 11)
      t = $0; sub(/^.*top-level window \047/, "", t); sub(/, 0x[0-9a-f]+\):[ \t]*$/, "", t)
      title = t; sub(/\047( of .*)?$/, "", title)
      app = ""; if (match(t, /\047 of .*$/)) app = substr(t, RSTART + 5)
      pos = ""; opaque = ""
    }
    id != "" && /^[ \t]*position: \(/ { n = numbers($0, a); pos = a[1] "," a[2] }
    id != "" && /^[ \t]*\[opaque: \(/ { n = numbers($0, a); opaque = a[1] "," a[2] "," a[3] - a[1] "," a[4] - a[2] }
    END { flush() }'
}
# The title a window has on this desktop: openbox's title bar shows _NET_WM_VISIBLE_NAME.
x11_title() {
  if [ "$desktop" = openbox ]; then
    LC_ALL=C.UTF-8 xprop -id "$1" -notype _NET_WM_VISIBLE_NAME 2>/dev/null | sed -n 's/^[^=]*= "\(.*\)"$/\1/p'
  else
    xdotool getwindowname "$1" 2>/dev/null || true
  fi
}
program_windows() {
  if [ "$desktop" = wayland ]; then
    wayland_toplevels | cut -f1,2
  else
    for window in $(xdotool search --onlyvisible --pid "$app_pid" --name . 2>/dev/null || true); do
      printf '%s\t%s\n' "$window" "$(x11_title "$window")"
    done
  fi
}

wid=
_main_window_found() {
  alive "waiting for its window"
  wid=$(program_windows | awk -F'\t' -v t="$title" '$2 == t { print $1; exit }')
  [ -n "$wid" ]
}
dialog_windows() { program_windows | awk -F'\t' -v main="$wid" '$1 != main'; }
_dialog_is() { [ "$(dialog_windows | cut -f2)" = "$1" ]; }
# wait_dialog TITLE: the program shows exactly one window besides the main one, with this title.
wait_dialog() {
  poll 100 _dialog_is "$1" || fail "no dialog \"$1\" appeared; the program's windows: $(program_windows | tr '\t\n' ' ;')"
}
wait_no_dialog() {
  poll 100 _dialog_is "" || fail "the dialog did not close; the program's windows: $(program_windows | tr '\t\n' ' ;')"
}

# ---- Screenshots. X11: the window's client area; Wayland: the whole output, in device pixels.
wayland_screenshot() {
  rm -rf "$work/shot"
  mkdir -p "$work/shot"
  (cd "$work/shot" && timeout 10 weston-screenshooter) >/dev/null 2>&1 || fail "weston-screenshooter failed"
  mv "$work"/shot/*.png "$1"
}
shot_window() {
  if [ "$desktop" = wayland ]; then wayland_screenshot "$1"; else import -window "$wid" "$1"; fi
}
shot_dialog() {
  if [ "$desktop" = wayland ]; then
    wayland_screenshot "$1"
  else
    import -window "$(dialog_windows | cut -f1 | head -n1)" "$1" 2>/dev/null || true
  fi
}
# A screenshot for people to look at, taken once two in a row are the same, or after a bounded number.
settled_shot() {
  local kind=$1 file=$2 previous= current
  for _ in $(seq 20); do
    "shot_$kind" "$file"
    current=$(identify -format '%#' "$file" 2>/dev/null || true)
    [ -n "$current" ] && [ "$current" = "$previous" ] && return 0
    previous=$current
    sleep 0.1
  done
}

# ---- The keyboard. Keys go to the window with the X focus: the program's, or on Wayland weston's.
type_text() { [ -z "$1" ] || timeout 20 xdotool type --delay 30 -- "$1"; }
keys() { timeout 10 xdotool key --delay 50 "$@"; }
enter_fields() {
  for field; do
    type_text "$field"
    keys Return
  done
}

_x11_focus_is_main() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ]; }
_x11_active_is_main() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$wid" ]; }
# After a dialog the keyboard must be back in the window. X11 says where its focus is; on Wayland only the
# next key can tell, and every caller sends one that shows which control it reached.
check_focus_back() {
  [ "$desktop" = wayland ] && return 0
  poll 50 _x11_focus_is_main || fail "after $1 the X keyboard focus is on $(xdotool getwindowfocus), not the window $wid"
  if [ "$desktop" = openbox ]; then
    poll 50 _x11_active_is_main || fail "after $1 openbox's active window is $(xdotool getactivewindow), not $wid"
  fi
  echo "after $1 the keyboard focus is back in the window"
}

# ---- The chart: check_chart NAME FIELD... polls until the window shows the chart of these ten fields,
# calculated since calc_start, and leaves the JPEG the program saves of it in $work/NAME-expected.jpg.
chart_origin=
check_chart() {
  local name=$1 passed=
  shift
  for _ in $(seq 50); do
    alive "showing the chart $name"
    shot_window "$out/$name.png"
    if QT_QPA_PLATFORM=offscreen "$chart_check" --origin "$chart_origin" --scale "$scale" \
      --times "$calc_start" "$(date +%s)" --jpeg "$work/$name-expected.jpg" \
      "$out/$name.png" "$out/$name-expected.png" "$out/$name-diff.png" "$@" >"$work/check.log" 2>&1; then
      passed=1
      break
    fi
    sleep 0.2
  done
  cat "$work/check.log"
  [ -n "$passed" ] || fail "the chart on screen ($out/$name.png) is not the chart of: $*; see $out/$name-diff.png"
}
calculate() {
  calc_start=$(date +%s)
  keys Return
}

# check_saved FILE CHART: FILE is a 640x480 baseline colour JPEG holding exactly the chart NAME shown.
check_saved() {
  local file=$1 name=$2 facts error
  facts=$(identify -format '%m %wx%h %[colorspace] %[interlace] %[jpeg:colorspace]\n' "$file" 2>&1)
  echo "saved: $facts"
  # Interlace None is baseline (a progressive file says JPEG); colour space 2 is YCbCr, a colour JPEG.
  grep -qx 'JPEG 640x480 sRGB None 2' <<<"$facts" || fail "$file is not a 640x480 baseline colour JPEG"
  # JPEG's error aside, the file shows the chart ...
  error=$(compare -metric MAE "$file" "$out/$name-expected.png" null: 2>&1 || true)
  echo "saved file against the chart on screen, mean absolute error: $error"
  awk -v e="$error" 'BEGIN { split(e, a, /[()]/); exit !(a[2] != "" && a[2] + 0 < 0.02) }' \
    || fail "$file does not show the chart"
  # ... and it is byte for byte what the program makes of the chart on screen, time of processing included.
  cmp -s "$file" "$work/$name-expected.jpg" || fail "$file is not the JPEG of the chart on screen"
  [ "$(ls -A "$saved_dir")" = chart.jpg ] || fail "the folder holds more than chart.jpg: $(ls -A "$saved_dir")"
}
saved="$saved_dir/chart.jpg"
_saved_exists() { [ -s "$saved" ]; }

# X11: where the window's client area is on the screen, in device pixels: sets left, top, width, height.
client_geometry() {
  local geometry
  geometry=$(xwininfo -id "$wid")
  left=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$geometry")
  top=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$geometry")
  width=$(awk '/^ *Width:/ { print $NF }' <<<"$geometry")
  height=$(awk '/^ *Height:/ { print $NF }' <<<"$geometry")
}

# ---- The window appears.
step "the window"
poll 100 _main_window_found || fail "no window titled with 50 x appeared"
case $desktop in
  xvfb)
    # Nothing gives a new window the keyboard here: the test does.
    timeout 10 xdotool windowfocus --sync "$wid"
    # With no window manager there is no frame: the client area itself sits at the window's position.
    client_geometry
    echo "client area ${width}x${height} at $left,$top (device pixels)"
    [ "$left,$top ${width}x${height}" = "$((235 * scale)),$((99 * scale)) $((667 * scale))x$((540 * scale))" ] \
      || fail "the window is not 667x540 at 235,99 (times $scale)"
    chart_origin="$((16 * scale)),$((8 * scale))"
    ;;
  openbox)
    poll 100 _x11_active_is_main || fail "openbox did not make the new window the active one"
    poll 50 _x11_focus_is_main || fail "the new window did not get the keyboard focus"
    # openbox places the frame at the window's position; the client area sits inside it.
    client_geometry
    read -r frame_left frame_right frame_top frame_bottom < <(xprop -id "$wid" -notype _NET_FRAME_EXTENTS \
      | sed -n 's/^[^=]*= *//p' | tr -d ',') || true
    echo "client area ${width}x${height} at $left,$top; frame extents $frame_left $frame_right $frame_top $frame_bottom"
    [ "${frame_top:-0}" -gt 0 ] || fail "openbox gave the window no frame with a title bar"
    [ "$((left - frame_left)),$((top - frame_top)) ${width}x${height}" = "235,99 667x540" ] \
      || fail "the frame is not at 235,99 around a 667x540 client area"
    [ "$(x11_title "$wid")" = "$title" ] || fail "openbox's title bar shows \"$(x11_title "$wid")\", not the title"
    frame="$((width + frame_left + frame_right))x$((height + frame_top + frame_bottom))"
    import -window root -crop "$frame+$((left - frame_left))+$((top - frame_top))" +repage "$out/window-frame.png"
    chart_origin="$((16 * scale)),$((8 * scale))"
    ;;
  wayland)
    IFS=$'\t' read -r _ _ app_id position opaque < <(wayland_toplevels | awk -F'\t' -v w="$wid" '$1 == w') || true
    echo "toplevel at $position (the desktop's choice), content $opaque, app id \"$app_id\""
    [ "$app_id" = kondiciogram ] || fail "the app id is \"$app_id\", not kondiciogram"
    IFS=, read -r content_x content_y content_w content_h <<<"$opaque"
    [ "${content_w}x${content_h}" = 667x540 ] || fail "the window's content is not 667x540: \"$opaque\""
    chart_origin="$(((content_x + 16) * scale)),$(((content_y + 8) * scale))"
    ;;
esac
# The pointer away from the window, so that it hovers over nothing there and shows in no screenshot: the
# screen's corner on X11, weston's panel on Wayland.
if [ "$desktop" = wayland ]; then
  timeout 5 xdotool mousemove --window "$desktop_input_window" $((512 * scale)) $((8 * scale))
else
  timeout 5 xdotool mousemove 0 0
fi

# ---- The worked example.
step "both persons typed, Enter on Prepocitaj"
worked=("12" "5" "1970" "Jan Novak" "" "3" "11" "1972" "Eva Novakova" "Kovacova")
enter_fields "${worked[@]}"
settled_shot window "$out/window-input.png"
# The focus is on Prepocitaj now: Enter calculates.
calculate
check_chart chart-worked-example "${worked[@]}"

if [ "$scale" = 1 ]; then
  # ---- Tlac with no printer: its error box, and the keyboard back on Tlac.
  step "Shift+Tab to Tlac, Enter: no printer"
  keys shift+Tab Return
  wait_dialog "Chyba"
  keys Return
  wait_no_dialog
  check_focus_back "the print error"
  keys Return
  wait_dialog "Chyba"
  keys Escape
  wait_no_dialog
  check_focus_back "the print error closed with Escape"
  keys Tab
fi

# ---- Saved through the dialog from the keyboard: Tab from Novy vypocet to Uloz, Enter, the name, Enter.
step "saved as chart.jpg"
keys Tab Return
wait_dialog "Uložiť ako"
# The file name field has the focus: the typed name needs no click.
type_text chart
settled_shot dialog "$out/save-dialog.png"
keys Return
wait_no_dialog
poll 50 _saved_exists || fail "no file $saved after saving"
check_saved "$saved" chart-worked-example
cp "$saved" "$out/saved-chart.jpg"
check_focus_back "the save dialog"
# The keyboard is on Uloz again: Enter opens the dialog, Escape closes it without saving.
keys Return
wait_dialog "Uložiť ako"
keys Escape
wait_no_dialog
check_focus_back "the cancelled save dialog"
[ "$(ls -A "$saved_dir")" = chart.jpg ] || fail "cancelling wrote something: $(ls -A "$saved_dir")"

if [ "$scale" = 1 ]; then
  # ---- A correction: Novy vypocet, Enter along the chain to the second person's day, typed over.
  step "Novy vypocet, Enter to the second person's day, a new day typed over it"
  keys shift+Tab Return
  # Input1 -> Input2 -> Input3 -> Prvy_meno -> Prvy_rodne -> Input4
  keys Return Return Return Return Return
  type_text 4
  keys Return Return Return Return Return
  corrected=("12" "5" "1970" "Jan Novak" "" "4" "11" "1972" "Eva Novakova" "Kovacova")
  calculate
  check_chart chart-corrected "${corrected[@]}"

  # ---- The same name again: the replace question, from the keyboard (the mnemonics n and o).
  step "saved again as chart.jpg: the replace question, Nie"
  cp "$saved" "$work/before.jpg"
  keys Tab Return
  wait_dialog "Uložiť ako"
  type_text chart
  keys Return
  wait_dialog "Uloz"
  settled_shot dialog "$out/replace-question.png"
  keys n
  wait_no_dialog
  check_focus_back "the replace question answered Nie"
  cmp -s "$saved" "$work/before.jpg" || fail "Nie changed the file"
  step "again, Ano"
  # The keyboard is on Uloz: Enter opens the dialog.
  keys Return
  wait_dialog "Uložiť ako"
  type_text chart
  keys Return
  wait_dialog "Uloz"
  keys o
  wait_no_dialog
  check_focus_back "the replace question answered Ano"
  check_saved "$saved" chart-corrected
  cp "$saved" "$out/saved-chart.jpg"

  # ---- An impossible date: the error box, closed with Enter and, shown again by Enter, with Escape.
  step "Novy vypocet, 31.2.1970, Prepocitaj: the error box"
  keys shift+Tab Return
  type_text 31
  keys Return
  type_text 2
  # Input2 -> Input3 -> Prvy_meno -> Prvy_rodne -> Input4 -> Input5 -> Input6 -> Druhy_meno -> Druhy_rodne -> Spust
  keys Return Return Return Return Return Return Return Return Return
  keys Return
  wait_dialog "Chyba"
  settled_shot dialog "$out/error-box.png"
  keys Return
  wait_no_dialog
  check_focus_back "the error box"
  # The keyboard is on Prepocitaj again: Enter shows the box once more.
  keys Return
  wait_dialog "Chyba"
  keys Escape
  wait_no_dialog
  check_focus_back "the error box closed with Escape"

  # ---- Text that is no number, pasted into a date field: its error box when the field is left.
  step "the first name copied, pasted over the year: its error box on Enter"
  # Tab from Prepocitaj to Input1, Enter to Input2, Input3, Prvy_meno; each is entered selected whole.
  keys Tab Return Return Return
  keys ctrl+c shift+Tab ctrl+v
  # The year field keeps 4 characters of the paste, "Jan ".
  keys Return
  wait_dialog "Chyba"
  settled_shot dialog "$out/number-error-box.png"
  keys Return
  wait_no_dialog
  check_focus_back "the error box of the year field"

  # ---- Shift+Tab back from Prvy_meno, where the focus went, to the year, then to the day; each typed over.
  step "Shift+Tab to the year and the day, both typed over, Prepocitaj"
  keys shift+Tab
  type_text 1970
  keys shift+Tab shift+Tab
  type_text 12
  keys Return
  type_text 5
  keys Return Return Return Return Return Return Return Return Return
  calculate
  check_chart chart-corrected-again "${corrected[@]}"
fi

alive "the end of the road"
[ ! -s "$work/program.out" ] && [ ! -s "$work/program.err" ] || fail "the program wrote to stdout or stderr"
echo "the program wrote nothing to stdout or stderr"
echo "passed on $desktop (scale $scale) in $((SECONDS - started)) s; screenshots in $out"
