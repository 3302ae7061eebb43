#!/usr/bin/env bash
# Makes a build folder's next build store the build's time (SOURCE_DATE_EPOCH) even where no source changed.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: date-fresh.sh BUILD_DIR
# What stores the time is Qt's resource compiler (each resource's time) and, from it, every program that links the
# resources (the Windows linker writes the time into the program's header) and every archive of them. A new commit
# changes the time but not the sources, so ninja would rebuild nothing: where the folder was last built with another
# time, the resource compiler's output is removed, which ninja then makes again, and relinks and repacks after it.
set -euo pipefail
build=${1:?usage: date-fresh.sh BUILD_DIR}
: "${SOURCE_DATE_EPOCH:?date-fresh: SOURCE_DATE_EPOCH is not set (the Makefile sets it)}"
stamp=$build/source-date-epoch
# A new folder has nothing built with another time.
mkdir -p "$build"
if [ "$(cat "$stamp" 2>/dev/null)" != "$SOURCE_DATE_EPOCH" ]; then
  # Qt 6.4 writes them under .rcc/, Qt 6.8 (the browser's) under .qt/rcc/.
  find "$build" \( -path '*/.rcc/qrc_*.cpp' -o -path '*/.qt/rcc/qrc_*.cpp' \) -delete
  printf '%s\n' "$SOURCE_DATE_EPOCH" >"$stamp"
fi
