#!/usr/bin/env bash
# Start-up of the program against the bare Qt window under a private Xvfb: time to the mapped window and peak RSS.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: bench-startup.sh [--quick | --runs N] WAIT_MAPPED PROGRAM BARE_PROGRAM
# Runs both programs N times (default 15, --quick: once, no warm-up) in alternating order after one
# uncounted warm-up run of each, and prints for each
# "startup NAME MEDIAN_MAP_MS MEDIAN_PEAK_RSS_KB MEDIAN_CPU_MS RUNS" (CPU: user and system, the whole run).
# Every wait is bounded; the desktop is stopped by its process ids.
set -euo pipefail
. "$(dirname "$0")/desktop.sh"

runs=15
warmup=1
while [ $# -gt 0 ]; do
  case $1 in
    --quick) runs=1; warmup=0; shift ;;
    --runs) runs=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -eq 3 ] || { echo "usage: $0 [--quick | --runs N] WAIT_MAPPED PROGRAM BARE_PROGRAM" >&2; exit 2; }
wait_mapped=$1
program=$2
bare=$3

desktop_folder
work=$desktop_work

# wait_mapped watches the X server, so the desktop is the bare one.
start_desktop xvfb "$work" || exit 1
export "${desktop_env[@]}"

title=$(printf 'x%.0s' $(seq 50))
# Long enough after the map for the first frame to be painted, so that the peak includes it.
settle_ms=300

# One run: appends "MAP_MS PEAK_RSS_KB CPU_MS" to the name's file.
one() {
  local name=$1 path=$2
  timeout 60 "$wait_mapped" "$title" "$settle_ms" "$path" >>"$work/$name.runs" 2>>"$work/errors" \
    || { cat "$work/errors" >&2; echo "$name: no mapped window" >&2; exit 1; }
}

for _ in $(seq "$warmup"); do
  one warmup "$program"
  one warmup "$bare"
done
for i in $(seq "$runs"); do
  # Alternating order, so that neither program always runs right after the other.
  if [ $((i % 2)) -eq 1 ]; then
    one program "$program"; one bare "$bare"
  else
    one bare "$bare"; one program "$program"
  fi
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for name in program bare; do
  map=$(cut -d' ' -f1 "$work/$name.runs" | median)
  rss=$(cut -d' ' -f2 "$work/$name.runs" | median)
  cpu=$(cut -d' ' -f3 "$work/$name.runs" | median)
  echo "startup $name $map $rss $cpu $(wc -l <"$work/$name.runs")"
done
