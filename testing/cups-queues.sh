#!/usr/bin/env bash
# Sets the queues of a scheduler started by cups-start.sh to their starting state, so that a test can
# begin from it whatever the test before it changed.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: cups-queues.sh DIR [--no-default]
#   kondiciogram-test       accepts jobs and writes each printed PDF to DIR/output/out.pdf;
#                           the default printer unless --no-default is given.
#   kondiciogram-refusing   refuses every job (its output would be DIR/output/refused.pdf).
# Old output is removed.
set -euo pipefail

dir=${1:?usage: cups-queues.sh DIR [--no-default]}
make_default=yes
[ "${2:-}" = --no-default ] && make_default=no

lpadmin_bin=$(command -v lpadmin || echo /usr/sbin/lpadmin)
cupsreject_bin=$(command -v cupsreject || echo /usr/sbin/cupsreject)
CUPS_SERVER=$(cat "$dir/server")
export CUPS_SERVER

rm -f "$dir"/output/*
# The PPD is how this queue sends the PDF through unchanged; the warning that drivers are deprecated
# says nothing about this use.
quietly() { "$@" 2> >(grep -v 'Printer drivers are deprecated' >&2); }
quietly "$lpadmin_bin" -p kondiciogram-test -E -v "file:$dir/output/out.pdf" -P "$dir/passthrough.ppd"
quietly "$lpadmin_bin" -p kondiciogram-refusing -E -v "file:$dir/output/refused.pdf" -P "$dir/passthrough.ppd"
"$cupsreject_bin" kondiciogram-refusing
if [ $make_default = yes ]; then
  "$lpadmin_bin" -d kondiciogram-test
elif lpstat -d 2>/dev/null | grep -q 'system default destination'; then
  # A scheduler has no way to unset its default except deleting that queue; the default is then
  # re-made as a queue of its own.
  "$lpadmin_bin" -x kondiciogram-test
  quietly "$lpadmin_bin" -p kondiciogram-test -E -v "file:$dir/output/out.pdf" -P "$dir/passthrough.ppd"
fi
