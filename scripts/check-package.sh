#!/usr/bin/env bash
# Checks the kondiciogram .deb: lintian first, then an install into a fresh Debian root where its window must open.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: scripts/check-package.sh BUILD_DIR [PACKAGE.deb]
#        scripts/check-package.sh BUILD_DIR --prepare   (only build the cached base root)
#
# The base root (debootstrap --variant=minbase of this machine's release, from the mirror this
# machine's apt uses) and the downloaded dependency packages are kept in BUILD_DIR/check-package,
# so a rerun only copies the base and installs from the cache. Each run starts from a pristine
# copy of the base, installs the package with apt without recommends (so only its declared
# dependencies come in), and then:
#   - every library of the binary resolves (ldd),
#   - fontconfig finds a font for the texts that do not use the embedded chart font,
#   - on an X server of the host (Xvfb, started here) the program maps its window with the
#     50-character title, found by xdotool, and a grab of it is not blank,
#   - on the offscreen platform the program is still running after a few seconds.
# Before all that, lintian (Debian's own checker) must find no error and no warning in the package; an
# override of a tag is only for a tag that is wrong for this package, with a comment that says why.
# Needs root (debootstrap, chroot, mount). Every wait is bounded; mounts and processes started
# here are cleaned up on any exit.
set -euo pipefail
. "$(dirname "$0")/../testing/lib.sh"

die() { echo "check-package: $*" >&2; exit 1; }
log() { echo "check-package: $*"; }

[ $# -ge 1 ] || die "usage: $0 BUILD_DIR [PACKAGE.deb | --prepare]"
[ "$(id -u)" -eq 0 ] || die "needs root (debootstrap, chroot and mount)"
require_tools check-package lintian debootstrap chroot mount umount Xvfb xauth xdotool mcookie import identify \
  || exit 1

build=$(cd "$1" && pwd)
cache=$build/check-package
base=$cache/base
root=$cache/root
archives=$cache/archives
mkdir -p "$cache"

prepare_only=0
deb=
if [ "${2:-}" = --prepare ]; then
  prepare_only=1
elif [ -n "${2:-}" ]; then
  deb=$(realpath "$2")
else
  deb=$(ls -t "$build"/kondiciogram_*.deb 2>/dev/null | head -n 1 || true)
  [ -n "$deb" ] || die "no kondiciogram_*.deb in $build (run make package first)"
fi
[ $prepare_only -eq 1 ] || [ -f "$deb" ] || die "package not found: $deb"

if [ $prepare_only -eq 0 ]; then
  # Run as root it notes that root is not recommended; that note is no finding about the package.
  log "lintian $(basename "$deb")"
  lintian --fail-on error,warning "$deb" || die "lintian reports errors or warnings in $(basename "$deb") (above)"
  log "lintian: no error, no warning"
fi

# shellcheck disable=SC1091
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || die "cannot tell this machine's Debian release from /etc/os-release"

# The Debian entries of this machine's apt sources for its own release (CODENAME, -updates, -security), as
# one-line "URI SUITE" pairs, in apt's own reading of its sources; read at run time so no mirror is baked in here.
host_sources() {
  local uri suite
  apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 'Component: main' 'Target-Of: deb' \
    | while read -r uri suite; do
      case $suite in "$codename" | "$codename"-*) echo "$uri $suite" ;; esac
    done | sort -u
}

mounted_under() { awk -v p="$1/" '{ if (index($2 "/", p) == 1) print $2 }' /proc/mounts; }

# Mounts made here, unmounted in reverse order by the trap.
mounts=()
chroot_dir=
xvfb_pid=
app_pid=

# Ends the processes that run inside the chroot (all started by this script), by their ids.
stop_chroot_processes() {
  local dir=$1 pid link
  [ -n "$dir" ] || return 0
  for pass in TERM KILL; do
    for link in /proc/[0-9]*/root; do
      pid=${link#/proc/}; pid=${pid%/root}
      [ "$(readlink "$link" 2>/dev/null)" = "$dir" ] && kill -s "$pass" "$pid" 2>/dev/null || true
    done
    sleep 1
  done
}

cleanup() {
  local status=$? i
  set +e
  stop_process "$app_pid"
  stop_chroot_processes "$chroot_dir"
  stop_process "$xvfb_pid"
  [ -n "$xvfb_pid" ] && rm -f "$cache/xvfb.pid"
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" 2>/dev/null
  done
  mounts=()
  if [ -n "$chroot_dir" ] && [ -d "$chroot_dir/var/cache/apt/archives" ] && [ ! -e "$archives" ]; then
    mv "$chroot_dir/var/cache/apt/archives" "$archives"
  fi
  if [ -n "$chroot_dir" ] && [ -n "$(mounted_under "$chroot_dir")" ]; then
    echo "check-package: still mounted under $chroot_dir:" >&2
    mounted_under "$chroot_dir" >&2
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Only /proc is mounted into a root: debootstrap made its device nodes, apt runs without a pty, and
# the X server is reached through its abstract socket. So a root left behind by a killed run holds
# no bind mount of a host folder that a plain rm -rf of the build folder could reach through.
# The package cache is moved in and out by rename instead of being bound.
enter() {
  chroot_dir=$1
  mount -t proc proc "$1/proc"
  mounts+=("$1/proc")
  rm -rf "$1/var/cache/apt/archives"
  mv "$archives" "$1/var/cache/apt/archives"
}

leave() {
  local i
  stop_chroot_processes "$chroot_dir"
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[i]}"; done
  mounts=()
  mv "$chroot_dir/var/cache/apt/archives" "$archives"
  mkdir -p "$chroot_dir/var/cache/apt/archives/partial"
  chroot_dir=
}

# Removes a root folder, never while anything is mounted below it.
remove_root() {
  [ -e "$1" ] || return 0
  [ -z "$(mounted_under "$1")" ] || die "refusing to remove $1: something is still mounted below it"
  rm -rf --one-file-system "$1"
}

# in_root SECONDS COMMAND...: runs COMMAND inside the entered root, for at most SECONDS.
in_root() {
  local limit=$1
  shift
  timeout "$limit" chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

apt_opts=(-o Acquire::Retries=3 -o Acquire::http::Timeout=30 -o Acquire::https::Timeout=30 -o Dpkg::Use-Pty=0)

prepare_base() {
  local stamp="minbase $codename"
  if [ -f "$base/.kondiciogram-base" ] && [ "$(cat "$base/.kondiciogram-base")" = "$stamp" ]; then
    return 0
  fi
  local sources mirror started=$SECONDS
  sources=$(host_sources)
  [ -n "$sources" ] || die "no Debian '$codename' main entry in this machine's apt sources"
  mirror=$(awk -v rel="$codename" '$2 == rel { print $1; exit }' <<<"$sources")
  [ -n "$mirror" ] || die "no '$codename' suite in this machine's apt sources"

  log "creating the base root ($codename, minbase); this takes a few minutes once"
  remove_root "$base.tmp"
  remove_root "$base"
  timeout 1200 debootstrap --variant=minbase --cache-dir="$archives" "$codename" "$base.tmp" "$mirror" \
    >"$cache/debootstrap.log" 2>&1 || { tail -n 30 "$cache/debootstrap.log" >&2; die "debootstrap failed"; }

  awk '{ print "deb", $1, $2, "main" }' <<<"$sources" >"$base.tmp/etc/apt/sources.list"
  # Nothing installed here may start a service.
  printf '#!/bin/sh\nexit 101\n' >"$base.tmp/usr/sbin/policy-rc.d"
  chmod 755 "$base.tmp/usr/sbin/policy-rc.d"
  enter "$base.tmp"
  in_root 600 apt-get "${apt_opts[@]}" -q update
  leave
  echo "$stamp" >"$base.tmp/.kondiciogram-base"
  mv "$base.tmp" "$base"
  log "base root ready in $((SECONDS - started)) s"
}

# A run that was killed outright (no trap) may have left processes, its X server and /proc mounted
# in a root behind.
for dir in "$root" "$base.tmp"; do
  [ -d "$dir" ] && stop_chroot_processes "$dir"
done
if [ -f "$cache/xvfb.pid" ]; then
  stale=$(cat "$cache/xvfb.pid")
  if grep -qa "$root/tmp/xauthority" "/proc/$stale/cmdline" 2>/dev/null; then kill "$stale" || true; fi
  rm -f "$cache/xvfb.pid"
fi
for stale in $(mounted_under "$cache" | sort -r); do umount "$stale" || umount -l "$stale"; done
[ -d "$archives" ] || { [ -d "$root/var/cache/apt/archives" ] && mv "$root/var/cache/apt/archives" "$archives"; } || true
mkdir -p "$archives/partial"

prepare_base
[ $prepare_only -eq 0 ] || exit 0

started=$SECONDS
remove_root "$root"
cp -a "$base" "$root"
enter "$root"

log "installing $(basename "$deb") and its dependencies"
cp "$deb" "$root/tmp/"
pkg=/tmp/$(basename "$deb")
install_pkg() { in_root 900 apt-get "${apt_opts[@]}" -q -y --no-install-recommends install "$pkg"; }
if ! install_pkg >"$cache/apt-install.log" 2>&1; then
  # The cached package lists may be older than the mirror: refresh them once and retry.
  log "install failed; refreshing the package lists and retrying"
  in_root 600 apt-get "${apt_opts[@]}" -q update >>"$cache/apt-install.log" 2>&1 || true
  install_pkg >>"$cache/apt-install.log" 2>&1 || { tail -n 30 "$cache/apt-install.log" >&2; die "apt-get install failed"; }
fi
log "installed in $((SECONDS - started)) s"

binary=/usr/bin/kondiciogram
[ -x "$root$binary" ] || die "$binary is not in the package"
for f in /usr/share/applications/kondiciogram.desktop /usr/share/metainfo/org.example.kondiciogram.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/kondiciogram.svg /usr/share/man/man1/kondiciogram.1.gz \
         /usr/share/doc/kondiciogram/copyright /usr/share/doc/kondiciogram/changelog.gz; do
  [ -f "$root$f" ] || die "$f is not in the package"
done
if in_root 60 ldd "$binary" | grep -q 'not found'; then
  in_root 60 ldd "$binary" | grep 'not found' >&2
  die "libraries of $binary are missing from the package's dependencies"
fi
# No display at all here: the command line is answered before the program needs one.
expected="kondiciogram $(dpkg-deb -f "$deb" Version)"
answer=$(in_root 30 "$binary" --version 2>&1) || die "$binary --version failed: $answer"
[ "$answer" = "$expected" ] || die "$binary --version says '$answer', the package is '$expected'"
log "$binary --version: $answer"
font=$(in_root 60 fc-match -f '%{file}' sans 2>/dev/null || true)
[ -n "$font" ] && [ -f "$root$font" ] || die "fontconfig finds no font in the fresh root"
log "libraries resolve; system font: $font"

# The host's Xvfb serves the chroot through its abstract socket (shared, as chroot keeps the
# network namespace); the chroot itself gets nothing but the package and its dependencies.
mkdir -p "$root/tmp/runtime"
chmod 700 "$root/tmp/runtime"
# A free display number, as xvfb-run -a picks one, so that the cookie exists before the server reads it.
number=
for n in $(seq 90 199); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then number=$n; break; fi
done
[ -n "$number" ] || die "no free X display number"
display=:$number
xauthority=$root/tmp/xauthority
: >"$xauthority"
xauth -q -f "$xauthority" add "$display" . "$(mcookie)"
Xvfb "$display" -nolisten tcp -screen 0 1024x768x24 -auth "$xauthority" >"$cache/xvfb.log" 2>&1 &
xvfb_pid=$!
echo "$xvfb_pid" >"$cache/xvfb.pid"
_xvfb_settled() { [ -e "/tmp/.X11-unix/X$number" ] || ! alive "$xvfb_pid"; }
poll 30 _xvfb_settled || true
[ -e "/tmp/.X11-unix/X$number" ] || { cat "$cache/xvfb.log" >&2; die "Xvfb did not start on $display"; }

log "starting $binary on X display $display"
chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 \
  DISPLAY="$display" XAUTHORITY=/tmp/xauthority XDG_RUNTIME_DIR=/tmp/runtime QT_QPA_PLATFORM=xcb \
  "$binary" >"$cache/app-xcb.log" 2>&1 &
app_pid=$!
window=$(DISPLAY=$display XAUTHORITY=$xauthority \
  timeout 60 xdotool search --sync --onlyvisible --name "^${WINDOW_TITLE}\$" 2>/dev/null | head -n 1 || true)
if [ -z "$window" ]; then
  cat "$cache/app-xcb.log" >&2
  die "no window titled with 50 x appeared within 60 s"
fi
kill -0 "$app_pid" 2>/dev/null || die "the program exited after showing its window"
sleep 1
DISPLAY=$display XAUTHORITY=$xauthority timeout 30 import -window "$window" "$cache/window.png"
colours=$(identify -format '%k' "$cache/window.png")
geometry=$(identify -format '%wx%h' "$cache/window.png")
[ "$colours" -gt 8 ] || die "the window looks blank ($colours colours)"
log "window $window ($geometry, $colours colours) shown; grab in $cache/window.png"
stop_process "$app_pid" || true
app_pid=

log "starting $binary on the offscreen platform"
set +e
chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 \
  XDG_RUNTIME_DIR=/tmp/runtime QT_QPA_PLATFORM=offscreen \
  timeout 5 "$binary" >"$cache/app-offscreen.log" 2>&1
status=$?
set -e
if [ $status -ne 124 ]; then
  cat "$cache/app-offscreen.log" >&2
  die "on the offscreen platform the program ended early (status $status)"
fi
if grep -Eiq 'could not|cannot|failed|error' "$cache/app-offscreen.log"; then
  cat "$cache/app-offscreen.log" >&2
  die "on the offscreen platform the program reported errors"
fi

leave
log "passed in $((SECONDS - started)) s"
