#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows with the same CMake tree, against the cached static Qt and libjpeg-turbo.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: scripts/windows-build.sh BUILD_DIR [CMAKE_OPTION...] [-- TARGET...]
# Builds (once) the static Qt and libjpeg-turbo with static-deps.sh windows, then configures BUILD_DIR with the MinGW
# toolchain file and builds it: every target, or the ones named after --. The product build passes
# -DBUILD_TESTING=OFF; the test build leaves testing on.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [CMAKE_OPTION...] [-- TARGET...]" >&2; exit 2; }
build=$1
shift
options=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
[ $# -gt 0 ] && shift
targets=()
for target in "$@"; do targets+=(--target "$target"); done

prefixes=$("$top/scripts/static-deps.sh" windows)
qt=$(awk '$1 == "qt" { print $2 }' <<<"$prefixes")
jpeg=$(awk '$1 == "jpeg" { print $2 }' <<<"$prefixes")
[ -n "$qt" ] && [ -n "$jpeg" ] || { echo "windows-build: static-deps.sh windows named no prefixes" >&2; exit 1; }

echo "windows-build: configuring $build" >&2
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" -DKONDICIOGRAM_WERROR="${WERROR:-OFF}" \
  -DCMAKE_FIND_ROOT_PATH="$qt;$jpeg" -DCMAKE_PREFIX_PATH="$qt;$jpeg" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "${options[@]}" >/dev/null
echo "windows-build: building $build" >&2
cmake --build "$build" -j "${JOBS:-$(nproc)}" "${targets[@]}"
