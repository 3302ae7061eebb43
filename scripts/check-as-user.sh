#!/usr/bin/env bash
# Runs the README's `make check` as an ordinary user in a fresh clone of their own, as a new contributor would.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage (as root, once the packages are installed): scripts/check-as-user.sh [USER]
# Creates USER (default kondiciogram-ci) if need be, clones this repository's committed state into its home
# and runs `make check` there with the environment of a plain login: no root, no sudo.
set -euo pipefail

user=${1:-kondiciogram-ci}
top=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "check-as-user: run as root: it creates the user and hands it a clone" >&2; exit 1; }

id -u "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
clone=$home/kondiciogram
rm -rf "$clone"
git clone --quiet --no-hardlinks "$top" "$clone"
chown -R "$user:$(id -gn "$user")" "$clone"

echo "check-as-user: make check as $user in $clone"
# The environment of a login, not root's: Debian's PATH for ordinary users has no sbin folders. Only the
# choice of warnings as errors comes along, so that CI builds both ways alike.
runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/bash LANG=C.UTF-8 \
  PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games \
  bash -c 'cd "$1" && make check WERROR="$2"' check-as-user "$clone" "${WERROR:-OFF}"
