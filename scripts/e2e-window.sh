#!/usr/bin/env bash
# Runs the program under its own Xvfb, types the worked example with xdotool and checks the chart on screen.
#
# Usage: e2e-window.sh PROGRAM CHART_CHECK OUT_DIR
# Leaves OUT_DIR/window-input.png (filled-in fields), window-result.png (the chart), expected-chart.png
# and chart-diff.png. Every wait is bounded; Xvfb and the program are stopped by their process ids.
set -euo pipefail

program=$1
chart_check=$2
out=$3
mkdir -p "$out"
rm -f "$out"/window-input.png "$out"/window-result.png "$out"/chart-diff.png "$out"/expected-chart.png

for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
chmod 700 "$work"
xvfb_pid=
app_pid=
# Stops one process of ours: TERM, a bounded wait, then KILL.
stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
cleanup() {
  set +e
  stop "$app_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Xvfb picks a free display and writes its number to the descriptor given to -displayfd.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log"; echo "Xvfb did not start"; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb gave no display number"; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
echo "Xvfb on $DISPLAY (pid $xvfb_pid)"

export XDG_RUNTIME_DIR="$work"
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI
"$program" >"$work/program.log" 2>&1 &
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
