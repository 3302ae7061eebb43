#!/usr/bin/env bash
# Runs a test where file permission bits bind, as they do for every ordinary user.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: with-file-permissions.sh COMMAND [ARGS...]
# An ordinary user runs the command as it is. Root runs it in a new user namespace without a mapping of
# its own id: there it still owns its files but has no power to override their permission bits.
# Exits 77 (skip) with the reason when root gets no such namespace on this machine.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
[ $# -ge 1 ] || { echo "usage: with-file-permissions.sh COMMAND [ARGS...]" >&2; exit 2; }

if [ "$(id -u)" -ne 0 ]; then
  exec "$@"
fi
user_namespaces || {
  echo "SKIPPED: with-file-permissions: root overrides permission bits, and no user namespace" \
    "(unshare --user) is available here to take that power away" >&2
  exit 77
}
exec unshare --user "$@"
