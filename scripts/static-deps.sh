#!/usr/bin/env bash
# Builds, once, the static Qt and libjpeg-turbo that the Windows or the browser build links, from Debian's sources.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: scripts/static-deps.sh PLATFORM      PLATFORM: windows (MinGW-w64) or web (emscripten)
# Prints a line "qt PREFIX FIXED", "jpeg PREFIX FIXED" (and for the browser "freetype PREFIX FIXED"): each finished
# prefix and the fixed one it was configured for, which a build maps PREFIX to in what its compilers emit.
# The Windows libraries are built on the machine, from the sources of its own versions (the machine's Qt runs moc,
# rcc and uic for the cross build); the browser's in the browser build's Debian 13 root (scripts/web-root.sh, which
# this script enters by itself), from the sources of the root's versions, whose Qt runs the tools there. The
# sources are unpacked with dpkg-source so that Debian's patches are applied. Each prefix lives in the cache folder
# (KONDICIOGRAM_CACHE, by default ~/.cache/kondiciogram), keyed by the platform, the source version, the
# compiler and the configure options, so that later builds and later clones reuse it. A prefix counts as built
# only once its stamp is written after the install; one without the stamp is from an interrupted run and is
# rebuilt.
#
# Whoever builds them gets the same bytes: the sources and the build folder are mapped out of what the
# compilers emit, the libraries are configured for a fixed prefix that names no home or cache folder and
# installed into the cache with DESTDIR, and the time the build stores is the source package's own.
set -euo pipefail
# A failure in a command substitution (each prefix's build) ends the script too.
shopt -s inherit_errexit
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 1 ] && [[ $1 =~ ^(windows|web)$ ]] || { echo "usage: $0 windows|web" >&2; exit 2; }
platform=$1
# The browser's libraries are built in the root, with its emscripten and its Qt's tools.
if [ "$platform" = web ] && [ -z "${KONDICIOGRAM_WEB_ROOT:-}" ]; then
  exec "$top/scripts/web-root.sh" run -- "$top/scripts/static-deps.sh" web
fi
cache=${KONDICIOGRAM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kondiciogram}
jobs=${JOBS:-$(nproc)}
mkdir -p "$cache"

say() { echo "static-deps ($platform): $*" >&2; }

# Debian's source lists of the same archives and suites that apt already uses, in files of our own, so that
# the system's apt configuration is never changed. One apt at a time on them: the Windows and the browser
# prefixes may be built side by side. The root's apt has its source lists already, which are its own.
apt_dir=$cache/apt
apt_options=(-o "APT::Sandbox::User=$(id -un)")
[ "$platform" = web ] || apt_options+=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list"
  -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d" -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache")
# Read once a run; a file, because each prefix is made in a subshell of its own.
lists_read=$(mktemp)
trap 'rm -f "$lists_read"' EXIT
[ "$platform" = web ] && echo read >"$lists_read"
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
  (
    flock 8
    [ -s "$lists_read" ] || read_source_lists
    say "downloading the source of $package $version"
    cd "$download" && apt-get "${apt_options[@]}" -q source --download-only "$package=$version" >/dev/null
  ) 8>"$cache/apt.lock"
  rm -rf "$dest"
  (cd "$download" && dpkg-source --no-check --no-copy -x ./*.dsc "$dest" >/dev/null)
  rm -rf "$download"
}

source_version() { dpkg-query -W -f='${source:Version}' "$1"; }

# Shows a long build's progress as a line every five percent instead of a line a step.
progress() {
  awk -v what="$1" -v platform="$platform" 'match($0, /^\[[0-9]+\/[0-9]+\]/) {
      split(substr($0, 2, RLENGTH - 2), n, "/"); p = int(100 * n[1] / n[2])
      if (p >= next_p) { printf "static-deps (%s): %s: %d of %d steps (%d%%)\n", platform, what, n[1], n[2], p; fflush(); next_p = p - p % 5 + 5 }
      next }
    /error|Error|FAILED/ { print; fflush() }'
}

# The fixed prefix a library is configured for: it is what the library stores of its own place (Qt's
# qt_prfxpath, the paths in its CMake files), and it names nothing of the machine that built it.
fixed_prefix() { echo "/opt/kondiciogram-$platform/$1"; }

# The prefixes of this cache that the next prefix is built against (PREFIX...), which `cached` keys by their names
# and the build finds, each named by its fixed prefix in what the compilers emit.
against=()
# Patches of our own that the next source gets after Debian's (FILE...), which `cached` keys by their contents.
patches=()

# build_with_cmake NAME SOURCE PREFIX OPTIONS...: configure, build and install one source tree into PREFIX.
build_with_cmake() {
  local name=$1 src=$2 prefix=$3 build fixed stage map found=() need
  shift 3
  build=$prefix.build
  stage=$prefix.stage
  fixed=$(fixed_prefix "$name")
  rm -rf "$build" "$stage"
  # The source and the build folder as a Debian build of the same source would name them.
  map="-ffile-prefix-map=$src=/usr/src/$name -ffile-prefix-map=$build=/usr/src/$name/build"
  for need in "${against[@]}"; do
    map+=" -ffile-prefix-map=$need=$(fixed_prefix "$(basename "${need%%-"$platform"-*}")")"
    found+=("$need")
  done
  [ ${#found[@]} -eq 0 ] ||
    set -- "$@" "-DCMAKE_PREFIX_PATH=$(IFS=';'; echo "${found[*]}")" "-DCMAKE_FIND_ROOT_PATH=$(IFS=';'; echo "${found[*]}")"
  say "$name: configuring"
  env SOURCE_DATE_EPOCH="$source_date" QT_RCC_SOURCE_DATE_OVERRIDE="$source_date" \
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$fixed" \
    -DCMAKE_C_FLAGS="$map" -DCMAKE_CXX_FLAGS="$map" "${toolchain[@]}" "$@" >"$build.log" 2>&1 ||
    { tail -n 40 "$build.log" >&2; exit 1; }
  say "$name: building with $jobs jobs"
  SOURCE_DATE_EPOCH="$source_date" QT_RCC_SOURCE_DATE_OVERRIDE="$source_date" NINJA_STATUS='[%f/%t] ' \
    cmake --build "$build" -j "$jobs" 2>&1 | progress "$name" >&2
  [ "${PIPESTATUS[0]}" -eq 0 ] || { say "$name: the build failed"; exit 1; }
  DESTDIR=$stage cmake --install "$build" >"$build.log" 2>&1 || { tail -n 40 "$build.log" >&2; exit 1; }
  mv "$stage$fixed" "$prefix"
  rm -rf "$build" "$build.log" "$stage"
}

# cached NAME PACKAGE VERSION OPTIONS...: prints the prefix of NAME, building it first unless it is there.
cached() {
  local name=$1 package=$2 version=$3 prefix src
  shift 3
  local patched=() patch
  for patch in "${patches[@]}"; do patched+=("$(sha256sum <"$patch")"); done
  prefix=$cache/$name-$platform-${version//:/_}-$(printf '%s\n' "$compiler" "$layout" "$version" "$@" \
    "${against[@]##*/}" "${patched[@]}" | sha256sum | cut -c1-12)
  # One build of a prefix at a time; a second run waits for the first and then finds its result.
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -e "$prefix/.complete" ]; then
    [ -e "$prefix" ] && say "$name: $prefix was left unfinished; building it again"
    rm -rf "$prefix"
    src=$prefix.src
    fetch_source "$package" "$version" "$src"
    for patch in "${patches[@]}"; do
      say "$name: applying ${patch#"$top"/}"
      patch --batch --forward --quiet -p1 -d "$src" <"$patch" || { say "$name: ${patch##*/} does not apply"; exit 1; }
    done
    # The time Debian's changelog gives this version: whatever the build stores of its own time.
    source_date=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp)
    build_with_cmake "$name" "$src" "$prefix" "$@"
    rm -rf "$src"
    date -u +%FT%TZ >"$prefix/.complete"
    say "$name: done, in $prefix"
  fi
  exec 9>&-
  echo "$prefix"
}
# What the key holds beyond the options: how the prefix is laid out and built (see above).
layout="fixed prefix $(fixed_prefix X), sources mapped, DESTDIR install, source date"

# Qt: only what the program and its tests use. Qt's own JPEG support is off, so that its bundled libjpeg and
# libjpeg-turbo never meet in one static program, where the link order alone would choose whose jpeg_* runs.
# The third-party libraries are Qt's bundled ones: neither the MinGW sysroot nor emscripten's has them; only the
# browser's FreeType is built here (below).
qt_common=(
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_glib=OFF
  -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_printsupport=ON
  -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF -DFEATURE_harfbuzz=ON -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_fontconfig=OFF -DFEATURE_system_zlib=OFF -DFEATURE_png=ON -DFEATURE_system_png=OFF
  -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
)
case $platform in
windows)
  compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
  toolchain=(-DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake")
  # The Windows platform plugin needs tabletevent off (Debian's source has no wintab) and dynamicgl off with
  # opengl (the input "no" turns off every OpenGL variant, which Windows otherwise requires one of). Direct2D
  # keeps its default: without it Qt 6.4 leaves the DirectWrite font engine out of Gui, which the Windows
  # platform plugin and print engine still call, and no program links. The tests run under Wine: testlib.
  qt_options=("${qt_common[@]}" -DFEATURE_static_runtime=ON -DFEATURE_testlib=ON -DFEATURE_tabletevent=OFF
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_opengl_dynamic=OFF -DFEATURE_dynamicgl=OFF)
  # libjpeg-turbo: the library only, with its SIMD code (nasm), so that it encodes as fast as on Linux.
  jpeg_options=(-DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm)
  ;;
web)
  # The root's emscripten, with the SDK folder that the root lays out for Qt's CMake files (EMSDK). The compiler
  # is named by the Debian versions of emscripten and of the tools it runs, so that a root with another build of
  # any of them builds its own libraries.
  : "${EMSDK:?static-deps: EMSDK is not set (scripts/web-root.sh sets it)}"
  # Emscripten's JavaScript optimiser needs Debian's acorn, which Node finds only there.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  compiler=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Version}\n' emscripten binaryen nodejs 'clang-[0-9]*' \
    'lld-[0-9]*' | awk '$1 == "ii" { print $2, $3 }' | sort | paste -sd ' ')
  toolchain=(-DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
  # One thread, as the program has; the tests run on the desktop builds, so no testlib. Small rather than fast
  # (-Oz): the download is what a visitor waits for. The platform plugin needs Qt's OpenGL helpers even where it
  # draws in 2D: OpenGL ES stays. Accessibility is on, as everywhere.
  # FreeType is the desktop chart's, Debian 12's, built here: Qt 6.8's bundled newer one rasterises some glyphs of
  # the chart font's unantialiased text otherwise (the tip of a "v" loses its pixel), where the chart must be the
  # desktop's pixel for pixel.
  qt_options=("${qt_common[@]}" -DQT_QMAKE_TARGET_MKSPEC=wasm-emscripten -DFEATURE_thread=OFF
    -DFEATURE_testlib=OFF -DFEATURE_optimize_size=ON -DFEATURE_accessibility=ON -DFEATURE_system_freetype=ON)
  # FreeType: the library only, with none of the optional libraries it may read fonts through.
  freetype_options=(-DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE
    -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE)
  # libjpeg-turbo: no SIMD in WebAssembly. CMake's size check misreads size_t under emscripten.
  jpeg_options=(-DWITH_SIMD=OFF -DSIZE_T=4 -DUNSIGNED_LONG=4)
  ;;
esac
jpeg_options+=(-DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)

# The sources of the installed versions: the machine's for Windows, the root's (Debian 13's) Qt for the browser.
# The browser's libjpeg-turbo and FreeType are the machine's (Debian 12's): with the desktop's sources the
# browser's JPEG and chart are the desktop's, byte for byte and pixel for pixel; and Debian 13's libjpeg-turbo
# source package is not served by every mirror, where Debian 12's is.
if [ "$platform" = web ]; then
  jpeg_version=${KONDICIOGRAM_MACHINE_JPEG_VERSION:?is not set: scripts/web-root.sh sets it}
  freetype_version=${KONDICIOGRAM_MACHINE_FREETYPE_VERSION:?is not set: scripts/web-root.sh sets it}
  freetype=$(cached freetype freetype "$freetype_version" "${freetype_options[@]}")
  against=("$freetype")
  # What Qt 6.8.2's WebAssembly platform gets wrong for the program, each patch saying what it mends.
  patches=("$top"/scripts/patches/qt6-base-web/*.patch)
else
  jpeg_version=$(source_version libjpeg62-turbo)
fi
qt=$(cached qt qt6-base "$(source_version qt6-base-dev)" "${qt_options[@]}")
against=()
patches=()
jpeg=$(cached libjpeg-turbo libjpeg-turbo "$jpeg_version" "${jpeg_options[@]}")
echo "qt $qt $(fixed_prefix qt)"
echo "jpeg $jpeg $(fixed_prefix libjpeg-turbo)"
[ "$platform" = web ] && echo "freetype $freetype $(fixed_prefix freetype)"
exit 0
