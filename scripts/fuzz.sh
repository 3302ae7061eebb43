#!/usr/bin/env bash
# Builds the record fuzzer with clang and runs it over a copy of the seed corpus: fuzz.sh BUILD_DIR SECONDS
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1 seconds=$2
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKONDICIOGRAM_FUZZ=ON >/dev/null
cmake --build "$build" >/dev/null
corpus="$build/corpus"
mkdir -p "$corpus" "$build/findings"
cp -n "$top"/calc/fuzz/corpus/* "$corpus"/
echo "Fuzzing the input record for ${seconds} s"
"$build/bin/record_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$build/findings/" "$corpus" 2>"$build/fuzz.log" || { tail -40 "$build/fuzz.log"; exit 1; }
grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)' "$build/fuzz.log" || true
