#!/usr/bin/env bash
# Regenerates the committed Windows (.ico) and macOS (.icns) icons from kondiciogram.svg.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Their build hosts have no SVG renderer, so these two files are kept in the repository;
# the Linux PNG sizes are rendered at build time instead. Needs librsvg2-bin, icoutils, icnsutils.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 32 48 64 128 256 512; do
  rsvg-convert -w "$size" -h "$size" "$here/kondiciogram.svg" -o "$work/$size.png"
done
icotool -c -o "$here/kondiciogram.ico" "$work"/{16,32,48,64,128}.png -r "$work/256.png"
png2icns "$here/kondiciogram.icns" "$work"/{16,32,128,256,512}.png >/dev/null
