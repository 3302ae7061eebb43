#!/usr/bin/env bash
# Stops the private CUPS scheduler of cups-start.sh by the process id in its pid file and removes its folders.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: cups-stop.sh DIR
set -uo pipefail

dir=${1:?usage: cups-stop.sh DIR}
pidfile=$dir/cupsd.pid
# The scheduler's parent, the start script, is gone; an exited scheduler may linger as a zombie until reaped.
alive() { [ -r "/proc/$1/stat" ] && [ "$(sed -e 's/^.*) //' -e 's/ .*//' "/proc/$1/stat")" != Z ]; }
if [ -f "$pidfile" ]; then
  pid=$(cat "$pidfile")
  # A stale pid file from an earlier boot may name some other process by now.
  if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = cupsd ]; then
    kill -TERM "$pid"
    for _ in $(seq 1 100); do
      alive "$pid" || break
      sleep 0.1
    done
    if alive "$pid"; then
      echo "cups-stop: scheduler $pid ignored SIGTERM for 10 s, killing it" >&2
      kill -KILL "$pid" 2>/dev/null
    fi
  fi
fi
if [ -f "$dir/socket-dir" ]; then
  short=$(cat "$dir/socket-dir")
  case $short in */kondiciogram-cups.*) rm -rf "$short" ;; esac
fi
rm -rf "$dir"
