#!/usr/bin/env bash
# Applies the tree's one code style (.clang-format) to every C++ file, or with --check only says which
# files differ from it and fails if any does.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: format.sh [--check]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
command -v clang-format >/dev/null || { echo "missing clang-format (scripts/install-deps.sh installs it)" >&2; exit 1; }

mapfile -t files < <(cd "$top" && find app bench calc chart -name '*.cpp' -o -name '*.h' | sort)
cd "$top"
if [ "${1:-}" = --check ]; then
  status=0
  for file in "${files[@]}"; do
    if ! clang-format --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
      echo "not formatted: $file (make format fixes it)"
      status=1
    fi
  done
  [ $status -eq 0 ] && echo "${#files[@]} files formatted as .clang-format says"
  exit $status
fi
clang-format --style=file -i "${files[@]}"
