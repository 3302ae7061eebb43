#!/usr/bin/env bash
# Runs the monkey of tests/reliability on the window for long: ACTIONS random actions, shared among JOBS
# processes that run side by side, each with a seed of its own (SEED + its number) and a private print queue.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: monkey.sh BUILD_DIR ACTIONS JOBS SEED
# Each process prints its seed, its progress and its figures; a failing one prints its seed and last actions.
# Exits non-zero when any process fails.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: monkey.sh BUILD_DIR ACTIONS JOBS SEED}" && pwd)
actions=${2:?} jobs=${3:?} seed=${4:?}
[ "$jobs" -ge 1 ] || jobs=1
program=$build/bin/monkey_test
[ -x "$program" ] || { echo "monkey: no $program (build it first)" >&2; exit 1; }

# The sanitizers' options, as the sanitize test preset gives them to every test.
eval "$(/usr/bin/python3 -B "$here/preset-environment.py" sanitize)"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$build/xdg-runtime
# One test function runs for hours: QtTest's watchdog would end it after five minutes.
export QTEST_FUNCTION_TIMEOUT=2147483647
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

start=$(date +%s)
pids=()
for ((job = 0; job < jobs; ++job)); do
  share=$((actions / jobs + (job < actions % jobs ? 1 : 0)))
  MONKEY_ACTIONS=$share MONKEY_SEED=$((seed + job)) \
    "$here/with-cups.sh" "$build/monkey-cups-$job" -- "$program" -maxwarnings 0 >"$build/monkey-$job.log" 2>&1 &
  pids+=($!)
done
status=0
for ((job = 0; job < jobs; ++job)); do
  if wait "${pids[job]}"; then result=passed; else result=FAILED; status=1; fi
  grep -E 'monkey:|FAIL|Sanitizer|runtime error' "$build/monkey-$job.log"
  echo "monkey $job: $result (log: $build/monkey-$job.log)"
done
seconds=$(($(date +%s) - start))
echo "monkey: $actions actions in $jobs processes in ${seconds} s ($((actions / (seconds > 0 ? seconds : 1))) actions/s together)"
exit $status
