#!/usr/bin/env bash
# The test wrappers on a machine whose administrator switched user namespaces off: each one that needs a
# namespace says SKIPPED with its reason and exits 77, and none fails or passes in silence.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A stand-in unshare refuses --user, as the kernel then does.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/bin"
cat >"$work/bin/unshare" <<'FAKE'
#!/bin/sh
for a in "$@"; do
  case $a in --user | -U) echo "unshare: unshare failed: Operation not permitted" >&2; exit 1 ;; esac
done
exec /usr/bin/unshare "$@"
FAKE
chmod +x "$work/bin/unshare"
export PATH="$work/bin:$PATH"

# expect STATUS NAME COMMAND...: the command ends with STATUS, and a skip names its reason.
failures=0
expect() {
  local want=$1 name=$2 status=0
  shift 2
  "$@" >"$work/out" 2>&1 || status=$?
  if [ "$status" -ne "$want" ]; then
    echo "FAIL: $name exited $status, not $want:"; cat "$work/out"; failures=$((failures + 1))
  elif [ "$want" -eq 77 ] && ! grep -q '^SKIPPED: .\{20,\}' "$work/out"; then
    echo "FAIL: $name skipped without a reason:"; cat "$work/out"; failures=$((failures + 1))
  else
    echo "ok: $name exits $status"
  fi
}

if [ "$(id -u)" -eq 0 ]; then
  # Root mounts without a user namespace, but needs one to give up its power over files.
  expect 0 "with-small-mounts.sh as root" "$here/with-small-mounts.sh" true
  expect 77 "with-file-permissions.sh as root" "$here/with-file-permissions.sh" true
  expect 77 "with-cups.sh as root" "$here/with-cups.sh" "$work/cups" -- true
else
  expect 77 "with-small-mounts.sh" "$here/with-small-mounts.sh" true
  expect 0 "with-file-permissions.sh" "$here/with-file-permissions.sh" true
fi
exit $((failures > 0))
