#!/usr/bin/env bash
# Runs a command against a private CUPS scheduler of its own, started before and stopped after it.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: with-cups.sh DIR [--no-default] -- COMMAND [ARGS...]
# The scheduler's files live in DIR (see cups-start.sh). The command gets CUPS_SERVER,
# KONDICIOGRAM_CUPS_DIR (DIR) and KONDICIOGRAM_CUPS_OUTPUT (where the queues write), and HOME in DIR,
# so that no printer choice of the calling user applies. Exits with the command's status, or 77 (skip)
# when no scheduler can run on this machine.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
dir=${1:?usage: with-cups.sh DIR [--no-default] -- COMMAND [ARGS...]}
shift
start_args=()
if [ "${1:-}" = --no-default ]; then start_args=(--no-default); shift; fi
[ "${1:-}" = -- ] || { echo "usage: with-cups.sh DIR [--no-default] -- COMMAND [ARGS...]" >&2; exit 2; }
shift

trap '"$here/cups-stop.sh" "$dir"' EXIT
trap 'exit 1' INT TERM
"$here/cups-start.sh" "$dir" "${start_args[@]}" || exit $?
dir=$(cd "$dir" && pwd)

mkdir -p "$dir/home"
unset PRINTER LPDEST
CUPS_SERVER=$(cat "$dir/server") KONDICIOGRAM_CUPS_DIR=$dir KONDICIOGRAM_CUPS_OUTPUT=$dir/output HOME=$dir/home \
  XDG_CONFIG_HOME=$dir/home/.config "$@"
