#!/bin/sh
# Fails when a compile command of the calculation core names Qt: the core is plain standard C++.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: builds_without_qt.sh NINJA BUILD_DIR TARGET
set -eu
[ $# -eq 3 ] || { echo "usage: $0 NINJA BUILD_DIR TARGET" >&2; exit 2; }
commands=$("$1" -C "$2" -t commands "$3")
[ -n "$commands" ] || { echo "no compile commands for $3 in $2" >&2; exit 1; }
# A cross build maps the folders of every cached library, Qt's among them, out of what each compiler emits
# (KONDICIOGRAM_PREFIX_MAP); that names no Qt to the compiler, so the maps are left out of the search.
if printf '%s\n' "$commands" | sed 's/-ffile-prefix-map=[^ ]*//g' | grep -i qt; then
  echo "a compile command of $3 names Qt" >&2
  exit 1
fi
