#!/usr/bin/env bash
# Stops the private CUPS scheduler of cups-start.sh by the process id in its pid file and removes its folders.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: cups-stop.sh DIR
set -uo pipefail
. "$(dirname "$0")/lib.sh"

dir=${1:?usage: cups-stop.sh DIR}
pidfile=$dir/cupsd.pid
# The scheduler's parent, the start script, is gone; an exited scheduler may linger as a zombie until reaped.
if [ -f "$pidfile" ]; then
  pid=$(cat "$pidfile")
  # A stale pid file from an earlier boot may name some other process by now.
  if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = cupsd ]; then
    stop_process "$pid" 10 || echo "cups-stop: scheduler $pid ignored SIGTERM for 10 s and was killed" >&2
  fi
fi
if [ -f "$dir/socket-dir" ]; then
  short=$(cat "$dir/socket-dir")
  case $short in */kondiciogram-cups.*) rm -rf "$short" ;; esac
fi
rm -rf "$dir"
