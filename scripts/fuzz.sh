#!/usr/bin/env bash
# Builds the fuzzers (the fuzz preset, with clang) and runs each over a copy of its seed corpus, side by side, for
# the same time: fuzz.sh SECONDS
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=$1
build=$top/build-fuzz
cd "$top"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null

# NAME SEEDS WHAT: one fuzzer in the background, its log in build-fuzz/NAME.log, its findings in build-fuzz/findings/.
pids=()
names=()
start() {
  local name=$1 seeds=$2 what=$3
  local corpus="$build/corpus/$name"
  mkdir -p "$corpus" "$build/findings"
  cp -n "$seeds"/* "$corpus"/
  echo "Fuzzing $what for ${seconds} s"
  "$build/bin/$name" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/findings/$name-" \
    "$corpus" 2>"$build/$name.log" &
  pids+=($!)
  names+=("$name")
}
start record_fuzzer "$top/calc/fuzz/corpus" "the input record"
start jpeg_preview_fuzzer "$top/app/export/fuzz/corpus" "the save dialog's preview decode"

status=0
for i in "${!pids[@]}"; do
  log="$build/${names[$i]}.log"
  if wait "${pids[$i]}"; then
    echo "${names[$i]}:"
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)' "$log" || true
  else
    echo "${names[$i]} found something:"
    tail -40 "$log"
    status=1
  fi
done
exit $status
