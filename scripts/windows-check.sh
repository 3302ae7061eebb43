#!/usr/bin/env bash
# make check-windows: the Windows build's tests under Wine, in private sessions that leave nothing running.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: scripts/windows-check.sh PRODUCT_BUILD TEST_BUILD CHART_CHECK
# PRODUCT_BUILD is make windows's folder (the .exe, the ZIP, the installer); TEST_BUILD gets the cross-built tests
# of calc/, chart/ and the window, which CTest runs through Wine. CHART_CHECK is the Linux build's e2e_chart_check,
# which draws and encodes on Linux the chart the Windows program must show and save. Each step runs in a fresh
# prefix of its own (windows-check.py); every step runs, and the script fails if one did.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 3 ] || { echo "usage: $0 PRODUCT_BUILD TEST_BUILD CHART_CHECK" >&2; exit 2; }
product=$(realpath "$1")
tests=$(realpath -m "$2")
chart_check=$(realpath "$3")
# The version the product was built with, which its --version and its installer's name carry.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$product/CMakeCache.txt")
[ -n "$version" ] || { echo "windows-check: $product is not a configured build (make windows)" >&2; exit 1; }
check=(/usr/bin/python3 -B "$top/scripts/windows-check.py")
work=$tests/wine
failed=()
step() { # step NAME COMMAND...: runs one step, notes a failure and goes on
  local name=$1 status=0
  shift
  echo "check-windows: $name" >&2
  "$@" || status=$?
  if [ "$status" -eq 77 ]; then
    echo "check-windows: $name SKIPPED" >&2
  elif [ "$status" -ne 0 ]; then
    failed+=("$name")
  fi
}

# The tests, built against the same cached Qt; listed and run under the session's Wine.
step "building the tests" "$top/scripts/windows-build.sh" "$tests" -DBUILD_TESTING=ON \
  -DCMAKE_CROSSCOMPILING_EMULATOR=wine
step "the tests under Wine" "${check[@]}" "$work/ctest" run -- ctest --test-dir "$tests" --output-on-failure \
  -j "${JOBS:-$(nproc)}"
step "the save with its flush or rename failing" "${check[@]}" "$work/faults" faults "$tests/bin/durable_write_fault.exe"
step "the program's file" "${check[@]}" "$work/program" program "$product/bin/kondiciogram.exe"
step "the command line" "${check[@]}" "$work/command-line" command-line "$product/bin/kondiciogram.exe" "$version"
step "the window's road" "${check[@]}" "$work/road" road "$product/bin/kondiciogram.exe" "$chart_check" \
  "$tests/e2e"
step "printing to the tests' scheduler" "$top/scripts/with-cups.sh" "$work/cups" -- "${check[@]}" "$work/print" print \
  "$product/bin/kondiciogram.exe"
step "the installer" "${check[@]}" "$work/installer" installer "$product/kondiciogram-$version-win64-setup.exe"
# Whatever the steps started, Wine's own processes of their prefixes among them, has ended.
step "nothing left running" /usr/bin/python3 -B "$top/scripts/leftover-processes.py" "$product" "$tests"

if [ ${#failed[@]} -gt 0 ]; then
  echo "check-windows: FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "check-windows: passed" >&2
