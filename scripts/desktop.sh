# Sourced by the scripts that run the program on a private desktop: bare Xvfb, Xvfb with openbox, or weston.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# start_desktop KIND WORK [SCALE] starts one, with all its files in the folder WORK:
#   xvfb      a bare X server, no window manager;
#   openbox   the same X server with the openbox window manager;
#   wayland   weston's X11 backend inside the X server, the program on native Wayland (no X for it at all).
# SCALE 2 gives a high-density screen: Qt's scale factor on X11, weston's output scale on Wayland.
# Afterwards DISPLAY names the X server that xdotool drives, the program is started as
# `env "${desktop_env[@]}" PROGRAM`, and on Wayland WAYLAND_DISPLAY names weston's socket and
# desktop_input_window is weston's own X window, which must have the X focus for keys to reach Wayland.
# The session is a fresh one of its own (home, runtime folder, no session bus, no desktop settings), so that the
# caller's desktop changes nothing. A display is used only once a client reaches it, and a desktop whose display is
# lost under its window manager or compositor starts again on a fresh one, both a bounded number of times.
# stop_desktop stops it; every wait is bounded and every stop is by process id.

# Stops one process of ours: TERM, a bounded wait, then KILL.
stop_process() {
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

# poll TRIES COMMAND...: runs COMMAND every 0.1 s until it succeeds, at most TRIES times.
poll() {
  local tries=$1
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

xvfb_pid=
desktop_pid=
desktop_env=()
desktop_input_window=

_display_number_written() { [ -s "$1" ] || ! kill -0 "$2" 2>/dev/null; }
_display_answers() { kill -0 "$2" 2>/dev/null && xdpyinfo -display "$1" >/dev/null 2>&1; }

# Starts Xvfb on a free display with a screen of SIZE (default 1024x768); sets xvfb_pid and exports DISPLAY.
# Xvfb picks the display and writes its number to the descriptor given to -displayfd; the display counts as
# there only once a client has connected to it. A server that is stopping elsewhere can take a new server's
# socket with it, so a display no client can reach is left for a fresh one, a bounded number of times; the
# broken server runs on until the next one has its number, so that the next one cannot get the same.
# -noreset: otherwise the server resets whenever its last client leaves, as every poll by xprop or xdotool
# does, and drops a client (the window manager, the program) that is connecting at that moment.
start_xvfb() {
  local work=$1 size=${2:-1024x768} attempt pid display broken=
  for attempt in 1 2 3; do
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" 2>>"$work/xvfb.log" &
    pid=$!
    poll 100 _display_number_written "$work/display" "$pid" || true
    if [ -s "$work/display" ]; then
      display=":$(tr -d '[:space:]' <"$work/display")"
      # Xvfb gives its number once it listens, so a client that cannot connect soon never will.
      if poll 10 _display_answers "$display" "$pid"; then
        stop_process "$broken"
        xvfb_pid=$pid
        export DISPLAY=$display
        return 0
      fi
      echo "desktop: attempt $attempt: no client can connect to Xvfb's display $display" >&2
    else
      echo "desktop: attempt $attempt: Xvfb gave no display number" >&2
    fi
    stop_process "$broken"
    broken=$pid
  done
  stop_process "$broken"
  cat "$work/xvfb.log" >&2
  echo "desktop: Xvfb gave no display a client can connect to" >&2
  return 1
}

# Each wait ends as soon as what it waits for has either come up or ended.
_ended() { ! kill -0 "$desktop_pid" 2>/dev/null; }
_openbox_manages() { xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
_openbox_settled() { _ended || _openbox_manages; }
_weston_window_logged() { _ended || grep -q 'x11 output .*window id' "$1" 2>/dev/null; }
_weston_shell_ready() { timeout 2 weston-debug scene-graph 2>/dev/null | grep -q 'background for output'; }
_weston_shell_settled() { _ended || _weston_shell_ready; }

# The window manager or compositor on the display just started; fails when it does not come up.
_start_on_display() {
  local kind=$1 work=$2 scale=$3
  case $kind in
    xvfb)
      desktop_env=(QT_QPA_PLATFORM=xcb)
      [ "$scale" = 1 ] || desktop_env+=(QT_SCALE_FACTOR="$scale")
      ;;
    openbox)
      desktop_env=(QT_QPA_PLATFORM=xcb)
      [ "$scale" = 1 ] || desktop_env+=(QT_SCALE_FACTOR="$scale")
      openbox --sm-disable >"$work/openbox.log" 2>&1 &
      desktop_pid=$!
      poll 100 _openbox_settled || true
      if _ended || ! _openbox_manages; then
        cat "$work/openbox.log" >&2
        echo "desktop: openbox did not start" >&2
        return 1
      fi
      ;;
    wayland)
      # No on-screen keyboard (it would cover the window's buttons), no animations, no idle lock.
      cat >"$work/weston.ini" <<'INI'
[core]
idle-time=0

[shell]
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none

[input-method]
path=
INI
      # --debug lets weston-debug read the scene graph and weston-screenshooter take screenshots.
      weston --backend=x11-backend.so --use-pixman --width=1024 --height=768 --scale="$scale" \
        --socket=kondiciogram-wayland --config="$work/weston.ini" --debug --log="$work/weston.log" \
        >"$work/weston.out" 2>&1 &
      desktop_pid=$!
      export WAYLAND_DISPLAY=kondiciogram-wayland
      poll 100 _weston_window_logged "$work/weston.log" || true
      desktop_input_window=$(sed -n 's/.*x11 output .*window id \([0-9]*\).*/\1/p' "$work/weston.log" | head -n1)
      [ -z "$desktop_input_window" ] || poll 100 _weston_shell_settled || true
      if [ -z "$desktop_input_window" ] || _ended || ! _weston_shell_ready; then
        cat "$work/weston.out" "$work/weston.log" >&2
        echo "desktop: weston did not start its X11 output and shell" >&2
        return 1
      fi
      # The keyboard is weston's from the start, as on a desktop, so that weston gives it to each new window.
      timeout 10 xdotool windowfocus --sync "$desktop_input_window" \
        || { echo "desktop: weston's window took no focus" >&2; return 1; }
      desktop_env=(-u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$WAYLAND_DISPLAY")
      ;;
  esac
  # What came up must still reach the display, or the program would not.
  _display_answers "$DISPLAY" "$xvfb_pid" || { echo "desktop: no client reaches $DISPLAY any more" >&2; return 1; }
}

start_desktop() {
  local kind=$1 work=$2 scale=${3:-1}
  case $kind in xvfb | openbox | wayland) ;; *) echo "desktop: unknown desktop $kind" >&2; return 2 ;; esac
  case $scale in 1 | 2) ;; *) echo "desktop: scale $scale: only 1 and 2" >&2; return 2 ;; esac
  local tools=(Xvfb xdpyinfo xprop)
  [ "$kind" = openbox ] && tools+=(openbox)
  [ "$kind" = wayland ] && tools+=(weston weston-debug xdotool)
  for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "desktop: missing $tool (scripts/install-deps.sh installs it)" >&2; return 1; }
  done

  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
  export XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME \
    XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP XDG_SESSION_TYPE DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID \
    KDE_FULL_SESSION QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING \
    QT_FONT_DPI QT_WAYLAND_DISABLE_WINDOWDECORATION QT_WAYLAND_DECORATION

  # At scale 2 the window is twice as large in device pixels; on Wayland weston's X window is the whole output.
  local width=$((1024 * scale)) height=$((768 * scale)) attempt lost=
  # A display can still be lost after the first client reached it (its socket taken by a server stopping
  # elsewhere): then the whole desktop starts again on a fresh one, a bounded number of times. The lost
  # server runs on until the next one has its number, so that the next one cannot get the same.
  for attempt in 1 2 3; do
    start_xvfb "$work" "${width}x${height}" || { stop_process "$lost"; return 1; }
    stop_process "$lost"
    lost=
    _start_on_display "$kind" "$work" "$scale" && return 0
    stop_process "$desktop_pid"
    desktop_pid=
    # A display that still answers is not the fault: whatever did not start will not start on another one.
    _display_answers "$DISPLAY" "$xvfb_pid" && return 1
    echo "desktop: attempt $attempt: $kind lost its display $DISPLAY; trying a fresh one" >&2
    lost=$xvfb_pid
    xvfb_pid=
  done
  stop_process "$lost"
  echo "desktop: no display stayed reachable for $kind" >&2
  return 1
}

stop_desktop() {
  stop_process "$desktop_pid"
  desktop_pid=
  stop_process "$xvfb_pid"
  xvfb_pid=
}

# desktop_folder: makes a private folder for one desktop's files, named in $desktop_work, and sees to it that
# the desktop is stopped and the folder removed however the script ends. For scripts with nothing else to stop.
desktop_folder() {
  desktop_work=$(mktemp -d)
  chmod 700 "$desktop_work"
  trap 'set +e; stop_desktop; rm -rf "$desktop_work"' EXIT
  trap 'exit 1' INT TERM
}
