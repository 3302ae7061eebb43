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

cd "$top"
mapfile -t files < <(find app bench calc chart testing -name '*.cpp' -o -name '*.h' | sort)
if [ "${1:-}" = --check ]; then
  if report=$(clang-format --style=file --dry-run --Werror "${files[@]}" 2>&1); then
    echo "${#files[@]} files formatted as .clang-format says"
    exit 0
  fi
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/$/: not formatted (make format fixes it)/'
  exit 1
fi
clang-format --style=file -i "${files[@]}"
