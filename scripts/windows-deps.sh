#!/usr/bin/env bash
# Builds, once, the static Qt and libjpeg-turbo that the Windows build links, from Debian's source packages.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: scripts/windows-deps.sh
# Prints two lines, "qt PREFIX" and "jpeg PREFIX", naming the finished prefixes.
# The sources are the host's own versions (the host's Qt runs moc, rcc and uic for the cross build), unpacked
# with dpkg-source so that Debian's patches are applied. Each prefix lives in the cache folder
# (KONDICIOGRAM_WINDOWS_CACHE, by default ~/.cache/kondiciogram), keyed by the source version, the compiler and
# the configure options, so that later builds and later clones reuse it. A prefix counts as built only once
# its stamp is written after the install; one without the stamp is from an interrupted run and is rebuilt.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cache=${KONDICIOGRAM_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kondiciogram}
jobs=${JOBS:-$(nproc)}
toolchain=$top/cmake/mingw-w64-x86_64.cmake
mkdir -p "$cache"

# One build of the cache at a time; a second run waits for the first and then finds its result.
exec 9>"$cache/lock"
flock 9

say() { echo "windows-deps: $*" >&2; }

# Debian's source lists of the same archives and suites that apt already uses, in files of our own, so that
# the system's apt configuration is never changed.
apt_dir=$cache/apt
# Read once a run; a file, because each prefix is made in a subshell of its own.
lists_read=$(mktemp)
trap 'rm -f "$lists_read"' EXIT
apt_options=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=$(id -un)")
read_source_lists() {
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' 'Origin: Debian' |
    sort -u | sed 's/^/deb-src /' >"$apt_dir/sources.list"
  [ -s "$apt_dir/sources.list" ] || { say "apt uses no Debian archive to take sources from"; exit 1; }
  say "reading Debian's source lists"
  apt-get "${apt_options[@]}" -q update >/dev/null
  echo read >"$lists_read"
}
fetch_source() { # fetch_source PACKAGE VERSION DEST: the unpacked, patched source in DEST
  local package=$1 version=$2 dest=$3 download
  download=$(mktemp -d "$cache/download.XXXXXX")
  say "downloading the source of $package $version"
  (cd "$download" && apt-get "${apt_options[@]}" -q source --download-only "$package=$version" >/dev/null)
  rm -rf "$dest"
  (cd "$download" && dpkg-source --no-check --no-copy -x ./*.dsc "$dest" >/dev/null)
  rm -rf "$download"
}

source_version() { dpkg-query -W -f='${source:Version}' "$1"; }
compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
key() { printf '%s\n' "$compiler" "$@" | sha256sum | cut -c1-12; }

# Shows a long build's progress as a line every five percent instead of a line a step.
progress() {
  awk -v what="$1" 'match($0, /^\[[0-9]+\/[0-9]+\]/) {
      split(substr($0, 2, RLENGTH - 2), n, "/"); p = int(100 * n[1] / n[2])
      if (p >= next_p) { printf "windows-deps: %s: %d of %d steps (%d%%)\n", what, n[1], n[2], p; fflush(); next_p = p - p % 5 + 5 }
      next }
    /error|Error|FAILED/ { print; fflush() }'
}

# build_with_cmake NAME SOURCE PREFIX OPTIONS...: configure, build and install one source tree.
build_with_cmake() {
  local name=$1 src=$2 prefix=$3 build
  shift 3
  build=$prefix.build
  rm -rf "$build"
  say "$name: configuring"
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$build.log" 2>&1 || { tail -n 40 "$build.log" >&2; exit 1; }
  say "$name: building with $jobs jobs"
  NINJA_STATUS='[%f/%t] ' cmake --build "$build" -j "$jobs" 2>&1 | progress "$name" >&2
  cmake --install "$build" >"$build.log" 2>&1 || { tail -n 40 "$build.log" >&2; exit 1; }
  rm -rf "$build" "$build.log"
}

# cached NAME PACKAGE VERSION OPTIONS...: prints the prefix of NAME, building it first unless it is there.
cached() {
  local name=$1 package=$2 version=$3 prefix src
  shift 3
  prefix=$cache/$name-${version//:/_}-$(key "$version" "$@")
  if [ ! -e "$prefix/.complete" ]; then
    [ -s "$lists_read" ] || read_source_lists
    [ -e "$prefix" ] && say "$name: $prefix was left unfinished; building it again"
    rm -rf "$prefix"
    src=$prefix.src
    fetch_source "$package" "$version" "$src"
    build_with_cmake "$name" "$src" "$prefix" "$@"
    rm -rf "$src"
    date -u +%FT%TZ >"$prefix/.complete"
    say "$name: done, in $prefix"
  fi
  echo "$prefix"
}

# Qt: only what the program and its tests use. Qt's own JPEG support is off, so that its bundled libjpeg and
# libjpeg-turbo never meet in one static program, where the link order alone would choose whose jpeg_* runs.
# The Windows platform plugin needs tabletevent off (Debian's source has no wintab) and dynamicgl off with
# opengl (the input "no" turns off every OpenGL variant, which Windows otherwise requires one of). The
# third-party libraries are Qt's bundled ones: the MinGW sysroot has none of them. Direct2D keeps its default:
# without it Qt 6.4 leaves the DirectWrite font engine out of Gui, which the Windows platform plugin and
# print engine still call, and no program links.
qt_options=(
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  -DFEATURE_static_runtime=ON
  -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_opengl_dynamic=OFF -DFEATURE_dynamicgl=OFF
  -DFEATURE_network=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF -DFEATURE_jpeg=OFF
  -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_glib=OFF
  -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_printsupport=ON -DFEATURE_testlib=ON
  -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF -DFEATURE_harfbuzz=ON -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_fontconfig=OFF -DFEATURE_system_zlib=OFF -DFEATURE_png=ON -DFEATURE_system_png=OFF
  -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
)
# libjpeg-turbo: the library only, with its SIMD code (nasm), so that it encodes as fast as on Linux.
jpeg_options=(
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON -DREQUIRE_SIMD=ON
  -DCMAKE_ASM_NASM_COMPILER=nasm -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
)

jpeg=$(cached libjpeg-turbo libjpeg-turbo "$(source_version libjpeg62-turbo)" "${jpeg_options[@]}")
qt=$(cached qt qt6-base "$(source_version libqt6core6)" "${qt_options[@]}")
echo "qt $qt"
echo "jpeg $jpeg"
