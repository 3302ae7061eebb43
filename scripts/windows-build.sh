#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows with the same CMake tree, against the cached static Qt and libjpeg-turbo.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: scripts/windows-build.sh PRESET|BUILD_DIR [CMAKE_OPTION...] [-- TARGET...]
# Builds (once) the static Qt and libjpeg-turbo with static-deps.sh windows, names them to the presets in
# KONDICIOGRAM_QT_PREFIX and KONDICIOGRAM_JPEG_PREFIX, then configures with the preset (windows: the program,
# windows-tests: the tests), or with the windows preset in another folder (a path), and builds: every target, or
# the ones named after --. WERROR=ON in the environment makes warnings errors, as make does.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 PRESET|BUILD_DIR [CMAKE_OPTION...] [-- TARGET...]" >&2; exit 2; }
where=$1
shift
options=()
[ -n "${WERROR:-}" ] && options+=("-DKONDICIOGRAM_WERROR=$WERROR")
while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
[ $# -gt 0 ] && shift
targets=()
for target in "$@"; do targets+=(--target "$target"); done
if [[ $where == */* ]]; then
  preset=windows
  build=$(realpath -m "$where")
  options=(-B "$build" "${options[@]}")
else
  preset=$where
  build=
fi

prefixes=$("$top/scripts/static-deps.sh" windows)
KONDICIOGRAM_QT_PREFIX=$(awk '$1 == "qt" { print $2 }' <<<"$prefixes")
KONDICIOGRAM_JPEG_PREFIX=$(awk '$1 == "jpeg" { print $2 }' <<<"$prefixes")
[ -n "$KONDICIOGRAM_QT_PREFIX" ] && [ -n "$KONDICIOGRAM_JPEG_PREFIX" ] ||
  { echo "windows-build: static-deps.sh named no prefixes" >&2; exit 1; }
export KONDICIOGRAM_QT_PREFIX KONDICIOGRAM_JPEG_PREFIX
# The cache's folders, which name the builder's home, become the fixed prefixes the libraries were configured for.
options+=("-DKONDICIOGRAM_PREFIX_MAP=$(awk '{ printf "%s%s=%s", sep, $2, $3; sep = ";" }' <<<"$prefixes")")

cd "$top"
echo "windows-build: configuring ${build:-the preset $preset}" >&2
cmake --preset "$preset" "${options[@]}" >/dev/null
echo "windows-build: building ${build:-the preset $preset}" >&2
if [ -n "$build" ]; then
  cmake --build "$build" -j "${JOBS:-$(nproc)}" "${targets[@]}"
else
  cmake --build --preset "$preset" -j "${JOBS:-$(nproc)}" "${targets[@]}"
fi
