#!/usr/bin/env bash
# A private X display that no client can reach is not used: desktop.sh leaves it for a fresh one, a bounded
# number of times, and stops every server it gave up on. A stand-in Xvfb reports a display that nothing
# serves, as when another server that is stopping has taken the new one's socket with it, for its first calls;
# a stand-in openbox finds its display gone, as when that happens after the first client got through.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/desktop.sh"
command -v Xvfb >/dev/null && command -v xdpyinfo >/dev/null || { echo "missing Xvfb or xdpyinfo"; exit 1; }
work=$(mktemp -d)
chmod 700 "$work"
cleanup() {
  set +e
  stop_desktop
  for pid_file in "$work"/state/pid.*; do [ -e "$pid_file" ] && stop_process "$(cat "$pid_file")"; done
  rm -rf "$work"
}
trap cleanup EXIT

# A display number no server has: no lock, no socket, and no client gets through.
dead=
for n in $(seq 900 999); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ] && ! xdpyinfo -display ":$n" >/dev/null 2>&1; then
    dead=$n
    break
  fi
done
[ -n "$dead" ] || { echo "no free display number for the stand-in"; exit 1; }

mkdir -p "$work/bin" "$work/state"
cat >"$work/bin/Xvfb" <<'FAKE'
#!/bin/sh
count=$(($(cat "$FAKE_STATE/count" 2>/dev/null || echo 0) + 1))
echo "$count" >"$FAKE_STATE/count"
if [ "$count" -le "$FAKE_BROKEN" ]; then
  echo "$$" >"$FAKE_STATE/pid.$count"
  echo "$FAKE_DEAD_DISPLAY" >&3
  exec sleep 600
fi
exec "$REAL_XVFB" "$@"
FAKE
chmod +x "$work/bin/Xvfb"
REAL_XVFB=$(command -v Xvfb)
export REAL_XVFB FAKE_STATE="$work/state" FAKE_DEAD_DISPLAY="$dead"
export PATH="$work/bin:$PATH"

failures=0
fail() {
  echo "FAIL: $*"
  sed 's/^/  | /' "$work/err"
  failures=$((failures + 1))
}
# No server the start gave up on may be left running.
check_stopped() {
  for pid_file in "$work"/state/pid.*; do
    [ -e "$pid_file" ] || continue
    ! kill -0 "$(cat "$pid_file")" 2>/dev/null || fail "$1: the server on the unreachable display still runs"
  done
}

# The first display is unreachable: the second one is used.
echo 0 >"$work/state/count"
export FAKE_BROKEN=1
if start_desktop xvfb "$work/one" 2>"$work/err"; then
  [ "$DISPLAY" != ":$dead" ] || fail "one unreachable display: it is used"
  xdpyinfo >/dev/null 2>&1 || fail "one unreachable display: no client can connect to the display given, $DISPLAY"
  grep -q "no client can connect to Xvfb's display :$dead" "$work/err" || fail "one unreachable display: not reported"
  [ "$(cat "$work/state/count")" = 2 ] || fail "one unreachable display: $(cat "$work/state/count") starts, not 2"
else
  fail "one unreachable display: the desktop did not start"
fi
stop_desktop
check_stopped "one unreachable display"

# Every display is unreachable: the start fails after its bounded number of attempts.
rm -f "$work"/state/*
echo 0 >"$work/state/count"
export FAKE_BROKEN=99
if start_desktop xvfb "$work/all" 2>"$work/err"; then
  fail "no reachable display: the desktop claims to have started on $DISPLAY"
else
  grep -q 'gave no display a client can connect to' "$work/err" || fail "no reachable display: not reported"
  [ "$(cat "$work/state/count")" = 3 ] || fail "no reachable display: $(cat "$work/state/count") starts, not 3"
fi
check_stopped "no reachable display"

# The display is lost under the window manager: the whole desktop starts again on a fresh display.
command -v openbox >/dev/null || { echo "missing openbox"; exit 1; }
REAL_OPENBOX=$(command -v openbox)
export REAL_OPENBOX
cat >"$work/bin/openbox" <<'FAKE'
#!/bin/sh
count=$(($(cat "$FAKE_STATE/openbox" 2>/dev/null || echo 0) + 1))
echo "$count" >"$FAKE_STATE/openbox"
if [ "$count" -le "$FAKE_LOST" ]; then
  # The server of this display, which the test started, goes away.
  [ -n "$FAKE_KILL" ] && kill "$xvfb_pid"
  echo "Openbox-Message: Failed to open the display from the DISPLAY environment variable."
  exit 1
fi
exec "$REAL_OPENBOX" "$@"
FAKE
chmod +x "$work/bin/openbox"
rm -f "$work"/state/*
echo 0 >"$work/state/count"
# The stand-in learns which server is the display's from desktop.sh itself.
export xvfb_pid FAKE_BROKEN=0 FAKE_LOST=1 FAKE_KILL=1
if start_desktop openbox "$work/lost" 2>"$work/err"; then
  grep -q 'attempt 1: openbox lost its display' "$work/err" || fail "a lost display: not reported"
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "a lost display: no openbox on $DISPLAY"
  [ "$(cat "$work/state/count")" = 2 ] || fail "a lost display: $(cat "$work/state/count") X servers, not 2"
else
  fail "a lost display: the desktop did not start"
fi
stop_desktop

# A window manager that fails on a display that works is a failure at once, not a reason to try again.
rm -f "$work"/state/*
echo 0 >"$work/state/count"
export FAKE_LOST=99 FAKE_KILL=
if start_desktop openbox "$work/failing" 2>"$work/err"; then
  fail "a failing window manager: the desktop claims to have started"
else
  grep -q 'openbox did not start' "$work/err" || fail "a failing window manager: not reported"
  [ "$(cat "$work/state/count")" = 1 ] || fail "a failing window manager: $(cat "$work/state/count") X servers, not 1"
fi
stop_desktop

[ "$failures" -eq 0 ] || exit 1
echo "an unreachable or lost display is left for a fresh one, at most 3 attempts, every server given up on" \
  "stopped; a window manager that fails on a working display fails at once"
