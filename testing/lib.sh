# Sourced by the shell scripts for what each of them needs: stopping a process, a bounded poll, the tool check.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The window's title, as the program sets it.
# shellcheck disable=SC2034
WINDOW_TITLE=$(printf 'x%.0s' {1..50})

# poll SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds, for at most SECONDS whole seconds: a time,
# not a number of tries, since each try takes the longer the more the machine is loaded.
poll() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# alive PID: the process runs; one that ended and waits to be reaped by its parent does not.
alive() { [ "$(sed -e 's/^.*) //' -e 's/ .*//' "/proc/$1/stat" 2>/dev/null)" != Z ] && [ -e "/proc/$1" ]; }
_ended() { ! alive "$1"; }

# stop_process PID [SECONDS]: TERM, a bounded wait (5 s by default), then KILL; a child of this shell is waited
# for. Fails when the process had to be killed.
stop_process() {
  local pid=$1 seconds=${2:-5} status=0
  [ -n "$pid" ] || return 0
  if kill -TERM "$pid" 2>/dev/null && ! poll "$seconds" _ended "$pid"; then
    kill -KILL "$pid" 2>/dev/null
    status=1
  fi
  wait "$pid" 2>/dev/null || true
  return $status
}

# user_namespaces: this machine lets this user make a user namespace (an administrator may switch them off).
user_namespaces() { unshare --user true 2>/dev/null; }

# require_tools WHO TOOL...: every TOOL is installed, or WHO names each missing one and this fails.
require_tools() {
  local who=$1 tool missing=()
  shift
  for tool; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "$who: missing ${missing[*]} (scripts/packages/ lists them, scripts/install-deps.sh run check installs them)" >&2
  return 1
}
