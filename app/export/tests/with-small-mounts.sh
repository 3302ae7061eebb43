#!/usr/bin/env bash
# Runs a test in a private mount namespace that has a read-only folder and an almost full disk, both real
# file systems: as root, permission bits would not stop a write, a read-only mount does.
# Usage: with-small-mounts.sh COMMAND [ARGS...]; the command gets KONDICIOGRAM_READONLY_DIR and KONDICIOGRAM_FULL_DIR,
# each holding existing.jpg with the content "the user's earlier file".
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: with-small-mounts.sh COMMAND [ARGS...]" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "with-small-mounts: must run as root to mount" >&2; exit 1; }

base=$(mktemp -d)
trap 'rmdir "$base/readonly" "$base/full" "$base" 2>/dev/null || true' EXIT
mkdir "$base/readonly" "$base/full"

# The mounts exist only inside the new namespace and vanish with it.
unshare --mount --propagation private bash -euc '
  base=$1; shift
  mount -t tmpfs -o size=64k,mode=0755 kondiciogram-readonly "$base/readonly"
  printf "%s" "the user'"'"'s earlier file" > "$base/readonly/existing.jpg"
  mount -o remount,ro "$base/readonly"
  # Four pages; the old file takes one, and the chart needs more than the other three.
  mount -t tmpfs -o size=16k,mode=0755 kondiciogram-full "$base/full"
  printf "%s" "the user'"'"'s earlier file" > "$base/full/existing.jpg"
  KONDICIOGRAM_READONLY_DIR=$base/readonly KONDICIOGRAM_FULL_DIR=$base/full "$@"
' with-small-mounts "$base" "$@"
