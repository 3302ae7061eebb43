#!/usr/bin/env bash
# make install as someone who builds from source runs it: into a DESTDIR, where the program starts and man finds its page.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: check-make-install.sh SOURCE_DIR BUILD_DIR STAGE VERSION
# Installs the existing build twice, with the default prefix and with PREFIX, each under its own DESTDIR in
# STAGE, and checks in each tree: the program answers its version and keeps its window open on the offscreen
# platform, `man kondiciogram` finds the installed page through MANPATH, and the install changed no file of the
# build folder to another owner than the folder's.
set -euo pipefail
top=$1
build=$(cd "$2" && pwd)
stage=$3
version=$4
. "$top/testing/lib.sh"
require_tools check-make-install make man || exit 1

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

rm -rf "$stage"
mkdir -p "$stage"
started=
trap 'stop_process "$started" || true; rm -rf "$stage"' EXIT
stamp=$stage/before-install
touch "$stamp"
sleep 1
owner=$(stat -c %u "$build")

# prefix as given to make ("" for the default) | where the tree lands under DESTDIR
for row in "|/usr/local" "PREFIX=/opt/kondiciogram|/opt/kondiciogram"; do
  IFS='|' read -r prefix_argument prefix <<<"$row"
  destdir=$stage/destdir${prefix//\//-}
  what="make install ${prefix_argument:-with the default prefix}"
  # Alone, as from a shell: nothing of an outer make's command line may reach it.
  if ! env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C "$top" --no-print-directory install BUILD="$build" \
    DESTDIR="$destdir" ${prefix_argument:+"$prefix_argument"} >"$stage/make.log" 2>&1; then
    fail "$what: $(tail -n 20 "$stage/make.log")"
    continue
  fi
  program=$destdir$prefix/bin/kondiciogram
  [ -x "$program" ] || { fail "$what: no $prefix/bin/kondiciogram under DESTDIR"; continue; }

  answer=$("$program" --version 2>&1) || fail "$what: kondiciogram --version failed: $answer"
  [ "$answer" = "kondiciogram $version" ] || fail "$what: kondiciogram --version says '$answer'"
  XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$stage} QT_QPA_PLATFORM=offscreen "$program" >"$stage/app.log" 2>&1 &
  started=$!
  sleep 1
  if alive "$started"; then
    stop_process "$started" || fail "$what: the program had to be killed"
  else
    wait "$started" || true
    fail "$what: the installed program ended within a second: $(head -c 300 "$stage/app.log")"
  fi
  started=

  page=$destdir$prefix/share/man/man1/kondiciogram.1.gz
  found=$(MANPATH=$destdir$prefix/share/man man -w kondiciogram 2>&1) || true
  [ "$found" = "$page" ] || fail "$what: man -w kondiciogram through MANPATH finds '$found', not $page"
  text=$(MANPATH=$destdir$prefix/share/man MANWIDTH=80 MANPAGER=cat man kondiciogram 2>&1) || true
  grep -qF "kondiciogram - compare the biorhythm cycles" <<<"$text" ||
    fail "$what: man kondiciogram does not show the page: $(head -c 300 <<<"$text")"
  echo "$what: $prefix/bin/kondiciogram answers '$answer' and starts; man finds ${page#"$destdir"}"
done

# Under sudo the one file the install writes into the build folder, at its top, must stay the user's. Below
# the top, tests running beside this one make files of other owners on purpose.
foreign=$(find "$build" -maxdepth 1 -newer "$stamp" ! -uid "$owner" -print -quit 2>/dev/null || true)
[ -z "$foreign" ] || fail "a file of the build folder now belongs to another user than the folder's: $foreign"

[ $failures -eq 0 ] || exit 1
echo "make install checks passed"
