#!/usr/bin/env bash
# Builds the program for another platform with the same CMake tree, against the cached static Qt and libjpeg-turbo.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: scripts/cross-build.sh PLATFORM PRESET|BUILD_DIR [CMAKE_OPTION...] [-- TARGET...]
# PLATFORM is windows (MinGW-w64) or web (emscripten); scripts/windows-build.sh and scripts/web-build.sh call it.
# Builds (once) the static Qt and libjpeg-turbo with static-deps.sh PLATFORM, names them to the presets in
# KONDICIOGRAM_QT_PREFIX and KONDICIOGRAM_JPEG_PREFIX (for Windows as cache variables, which the build folder keeps,
# for the browser in the environment), then configures with the preset, or with the platform's own preset (named
# PLATFORM) in another folder (a path), and builds: every target, or the ones named after --.
# WERROR=ON in the environment makes warnings errors, as make does. The browser's build runs whole in its Debian 13
# root (scripts/web-root.sh), which this script enters by itself, with the build folder bound there.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: $0 windows|web PRESET|BUILD_DIR [CMAKE_OPTION...] [-- TARGET...]"
[ $# -ge 2 ] && [[ $1 =~ ^(windows|web)$ ]] || { echo "$usage" >&2; exit 2; }
platform=$1
arguments=("$@")
where=$2
shift 2
options=()
[ -n "${WERROR:-}" ] && options+=("-DKONDICIOGRAM_WERROR=$WERROR")
while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
[ $# -gt 0 ] && shift
targets=()
for target in "$@"; do targets+=(--target "$target"); done
if [[ $where == */* ]]; then
  preset=$platform
  build=$(realpath -m "$where")
  options=(-B "$build" "${options[@]}")
else
  preset=$where
  build=
fi
if [ "$platform" = web ] && [ -z "${KONDICIOGRAM_WEB_ROOT:-}" ]; then
  binds=()
  [ -n "$build" ] && binds=(--bind "$build")
  exec "$top/scripts/web-root.sh" run "${binds[@]}" -- "$top/scripts/cross-build.sh" "${arguments[@]}"
fi

prefixes=$("$top/scripts/static-deps.sh" "$platform")
KONDICIOGRAM_QT_PREFIX=$(awk '$1 == "qt" { print $2 }' <<<"$prefixes")
KONDICIOGRAM_JPEG_PREFIX=$(awk '$1 == "jpeg" { print $2 }' <<<"$prefixes")
# The browser's FreeType, which its static Qt links; none for Windows.
KONDICIOGRAM_FREETYPE_PREFIX=$(awk '$1 == "freetype" { print $2 }' <<<"$prefixes")
[ -n "$KONDICIOGRAM_QT_PREFIX" ] && [ -n "$KONDICIOGRAM_JPEG_PREFIX" ] ||
  { echo "$platform-build: static-deps.sh named no prefixes" >&2; exit 1; }
# The cache's folders, which name the builder's home, become the fixed prefixes the libraries were configured for.
map=$(awk '{ printf "%s%s=%s", sep, $2, $3; sep = ";" }' <<<"$prefixes")
options+=("-DKONDICIOGRAM_PREFIX_MAP=$map")
if [ "$platform" = windows ]; then
  # Cache variables, which the build folder keeps: a later `cmake --preset` needs no environment of ours.
  options+=("-DKONDICIOGRAM_QT_PREFIX=$KONDICIOGRAM_QT_PREFIX" "-DKONDICIOGRAM_JPEG_PREFIX=$KONDICIOGRAM_JPEG_PREFIX")
else
  # The browser's preset reads them from the environment: its toolchain file is in the Qt prefix.
  export KONDICIOGRAM_QT_PREFIX KONDICIOGRAM_JPEG_PREFIX KONDICIOGRAM_FREETYPE_PREFIX
fi
if [ "$platform" = web ]; then
  # Qt's CMake files want an emscripten SDK's folder, which the root has (EMSDK, set by web-root.sh), and
  # emscripten's JavaScript optimiser needs Debian's acorn, which Node finds only there.
  : "${EMSDK:?is not set: scripts/web-root.sh sets it}"
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
fi

cd "$top"
# A folder configured against another build of a cached library (a patch or a version renames its folder) keeps the
# old one in what CMake does not look at again: the toolchain file its first configure read, the packages it found.
# Such a folder is configured afresh: the map of the prefixes it was configured with, or the Qt it found, says which.
folder=${build:-$(python3 - "$top/CMakePresets.json" "$preset" <<'PRESET'
import json, sys
presets = {p["name"]: p for p in json.load(open(sys.argv[1]))["configurePresets"]}
preset = presets[sys.argv[2]]
while "binaryDir" not in preset:
    preset = presets[preset["inherits"]]
print(preset["binaryDir"].replace("${sourceDir}", sys.argv[1].rsplit("/", 1)[0]))
PRESET
)}
fresh=()
if [ -f "$folder/CMakeCache.txt" ]; then
  found_qt=$(sed -n 's/^Qt6_DIR:PATH=//p' "$folder/CMakeCache.txt")
  if ! grep -qxF "KONDICIOGRAM_PREFIX_MAP:STRING=$map" "$folder/CMakeCache.txt" ||
    [[ -n $found_qt && $found_qt != "$KONDICIOGRAM_QT_PREFIX"/* ]]; then
    echo "$platform-build: $folder was configured against other builds of the libraries: configuring it afresh" >&2
    fresh=(--fresh)
  fi
fi
echo "$platform-build: configuring ${build:-the preset $preset}" >&2
cmake --preset "$preset" "${fresh[@]}" "${options[@]}" >/dev/null
echo "$platform-build: building ${build:-the preset $preset}" >&2
if [ -n "$build" ]; then
  cmake --build "$build" -j "${JOBS:-$(nproc)}" "${targets[@]}"
else
  cmake --build --preset "$preset" -j "${JOBS:-$(nproc)}" "${targets[@]}"
fi
