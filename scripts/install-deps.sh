#!/usr/bin/env bash
# Installs the Debian packages of the named lists (scripts/packages/LIST.txt) that are not installed yet.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: scripts/install-deps.sh LIST...   for example: run   or: run check
# The lists are the files of scripts/packages/: run (building and running), check (tests, the package's check,
# the test desktops), windows (the Windows build). With none of their packages missing it does nothing at
# all, so an ordinary user needs neither root nor sudo once the packages are there.
set -euo pipefail
lists=$(cd "$(dirname "$0")/packages" && pwd)

usage() {
  echo "usage: $0 LIST...   (lists: $(cd "$lists" && ls -- *.txt | sed "s/\.txt$//" | paste -sd " "))" >&2
  exit 2
}
[ $# -gt 0 ] || usage
wanted=()
for list in "$@"; do
  # A list is a file of that folder by name only, never a path.
  [[ $list =~ ^[a-z0-9-]+$ ]] && [ -f "$lists/$list.txt" ] || { echo "install-deps: no list '$list'" >&2; usage; }
  mapfile -t -O "${#wanted[@]}" wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$lists/$list.txt" | grep -v '^$')
done

missing=()
for p in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
echo "Installing missing Debian packages ($*): ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "install-deps: these packages are missing and only root can install them, but sudo is not installed." >&2
  echo "Ask an administrator to run: apt-get install ${missing[*]}" >&2
  exit 1
fi
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
