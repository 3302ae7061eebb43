#!/usr/bin/env bash
# Builds the record fuzzer (the fuzz preset, with clang) and runs it over a copy of the seed corpus: fuzz.sh SECONDS
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=$1
build=$top/build-fuzz
cd "$top"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
corpus="$build/corpus"
mkdir -p "$corpus" "$build/findings"
cp -n "$top"/calc/fuzz/corpus/* "$corpus"/
echo "Fuzzing the input record for ${seconds} s"
"$build/bin/record_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$build/findings/" "$corpus" 2>"$build/fuzz.log" || { tail -40 "$build/fuzz.log"; exit 1; }
grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)' "$build/fuzz.log" || true
