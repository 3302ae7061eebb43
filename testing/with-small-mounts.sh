#!/usr/bin/env bash
# Runs a test in a private user and mount namespace that has a read-only folder and an almost full disk,
# both real file systems: a read-only mount stops a write whoever makes it, which permission bits do not.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: with-small-mounts.sh COMMAND [ARGS...]; the command gets KONDICIOGRAM_READONLY_DIR and
# KONDICIOGRAM_FULL_DIR, each holding existing.jpg with the content "the user's earlier file".
# Exits 77 (skip) with the reason when this machine gives no namespace to mount in.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: with-small-mounts.sh COMMAND [ARGS...]" >&2; exit 2; }

# An ordinary user may mount inside a user namespace of their own; root may mount without one.
namespace=(unshare --user --map-root-user --mount --propagation private)
if ! "${namespace[@]}" true 2>/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then
    namespace=(unshare --mount --propagation private)
  else
    echo "SKIPPED: with-small-mounts: no user namespace to mount in (unshare --user failed;" \
      "user namespaces are switched off on this machine)" >&2
    exit 77
  fi
fi

base=$(mktemp -d)
trap 'rmdir "$base/readonly" "$base/full" "$base" 2>/dev/null || true' EXIT
mkdir "$base/readonly" "$base/full"

# The mounts exist only inside the new namespace and vanish with it.
"${namespace[@]}" bash -euc '
  base=$1; shift
  mount -t tmpfs -o size=64k,mode=0755 kondiciogram-readonly "$base/readonly"
  printf "%s" "the user'"'"'s earlier file" > "$base/readonly/existing.jpg"
  # Read-only as a mount, which a user namespace may set on a file system it mounted itself.
  mount -o remount,bind,ro "$base/readonly"
  # Four pages; the old file takes one, and the chart needs more than the other three.
  mount -t tmpfs -o size=16k,mode=0755 kondiciogram-full "$base/full"
  printf "%s" "the user'"'"'s earlier file" > "$base/full/existing.jpg"
  KONDICIOGRAM_READONLY_DIR=$base/readonly KONDICIOGRAM_FULL_DIR=$base/full "$@"
' with-small-mounts "$base" "$@"
