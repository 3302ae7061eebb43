#!/usr/bin/env bash
# Prints the build's time, which the package, the programs and their archives store, as seconds since 1970.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# SOURCE_DATE_EPOCH wins where it is set; else the last commit's time, in the clone's own git; in a tree without
# it (an unpacked source archive), the time of the changelog's newest entry. The same sources so give the same
# time, and the same bytes, whenever and wherever they are built.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  [[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]] || { echo "source-date: SOURCE_DATE_EPOCH is not a number of seconds" >&2; exit 1; }
  echo "$SOURCE_DATE_EPOCH"
elif [ "$(git -C "$top" rev-parse --show-toplevel 2>/dev/null)" = "$top" ]; then
  git -C "$top" log -1 --format=%ct
else
  # The newest entry's trailer: " -- Name <address>  Day, DD Mon YYYY HH:MM:SS +ZZZZ".
  trailer=$(sed -n 's/^ -- .*>  //p' "$top/packaging/changelog" | head -n 1)
  [ -n "$trailer" ] || { echo "source-date: no dated entry in packaging/changelog" >&2; exit 1; }
  date -d "$trailer" +%s
fi
