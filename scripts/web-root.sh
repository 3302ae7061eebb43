#!/usr/bin/env bash
# The browser build's own Debian 13 root: made once with mmdebstrap, entered with bwrap, by root or any user alike.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: scripts/web-root.sh path                              makes the root where it is missing; prints its folder
#        scripts/web-root.sh run [--bind DIR]... [--] COMMAND...  runs COMMAND in it
#        scripts/web-root.sh manifest                          prints its packages: name, version, architecture
# The root holds the packages of scripts/packages/debian13/web.txt and what they depend on, without recommends. It
# lives in the cache folder (KONDICIOGRAM_CACHE, by default ~/.cache/kondiciogram), keyed by this script and that
# list: a later point release of a package makes no new root, a change of the recipe does. A root counts as made only
# once its stamp is written; one without it is from an interrupted run and is made again.
#
# Nothing on the machine changes: mmdebstrap takes the packages through apt with a sources list of its own, made
# from the archives the machine's apt already uses with Debian 13's suites in place of the machine's, and writes a
# tar file that is unpacked as the caller's own files. An ordinary user needs only user namespaces for it:
# mmdebstrap's unshare mode (with uidmap's newuidmap and the user's range in /etc/subuid) and bwrap. Root uses
# mmdebstrap's root mode and bwrap without them.
#
# COMMAND runs as the caller, with the root as /, the clone, the cache and each DIR at their own paths, the
# machine's users (so that the caller has a name there) and its name resolution (apt fetches Debian's sources in
# the root), the machine's own chart font over the root's (every build embeds the same file), a private /tmp, and
# an environment of its own: the root's PATH, HOME in /tmp, the machine's versions of libjpeg-turbo and FreeType
# (whose sources the browser's are built from: scripts/static-deps.sh), and only the variables a build reads from
# the caller's.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: $0 path | run [--bind DIR]... [--] COMMAND... | manifest"
cache=${KONDICIOGRAM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kondiciogram}
cache=$(realpath -m "$cache")
list=$top/scripts/packages/debian13/web.txt
suite=trixie
# The suites of the machine's own release, which the root's take the place of.
host_codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
key=$(cat "$0" "$list" | sha256sum | cut -c1-12)
root=$cache/web-root-debian13-$key
# The chart font's package, whose files the root sees from the machine.
font_dirs=(/usr/share/fonts/truetype/liberation2 /usr/share/doc/fonts-liberation2)
# Where the root's emscripten is laid out as an emscripten SDK, which Qt's CMake files expect.
emsdk=/opt/emsdk

say() { echo "web-root: $*" >&2; }

packages() { sed -e 's/#.*//' -e 's/[[:space:]]//g' "$list" | grep -v '^$' | paste -sd,; }

# The machine's Debian archives with Debian 13's suites: bookworm becomes trixie, bookworm-updates trixie-updates.
# The machine's own suites give sources only, for what the browser builds from the machine's versions.
sources() {
  apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' 'Origin: Debian' | sort -u |
    awk -v from="$host_codename" -v to="$suite" '{
      n = split($2, part, "-"); if (part[1] != from) next
      release = to; if (n > 1) release = release "-" substr($2, length(from) + 2)
      print "deb " $1 " " release " main"; print "deb-src " $1 " " release " main"
      print "deb-src " $1 " " $2 " main" }'
}

make_root() {
  local mode tar started=$SECONDS
  mkdir -p "$cache"
  exec 9>"$root.lock"
  flock 9
  if [ -e "$root/.complete" ]; then
    exec 9>&-
    return 0
  fi
  for tool in mmdebstrap bwrap; do
    command -v "$tool" >/dev/null ||
      { say "$tool is missing (scripts/install-deps.sh web installs it)"; exit 1; }
  done
  if [ "$(id -u)" -eq 0 ]; then
    mode=root
  else
    mode=unshare
    command -v newuidmap >/dev/null ||
      { say "newuidmap is missing (scripts/install-deps.sh web installs uidmap)"; exit 1; }
    grep -q "^$(id -un):" /etc/subuid 2>/dev/null ||
      { say "$(id -un) has no range of subordinate user ids in /etc/subuid, which mmdebstrap's unshare mode needs;" \
          "an administrator adds one: usermod --add-subuids 100000-165535 --add-subgids 100000-165535 $(id -un)"
        exit 1; }
  fi
  local -a lines
  mapfile -t lines < <(sources)
  [ ${#lines[@]} -gt 0 ] || { say "apt uses no Debian archive of $host_codename to take $suite from"; exit 1; }
  [ -e "$root" ] && say "$root was left unfinished; making it again"
  rm -rf "$root"
  tar=$root.tar
  rm -f "$tar"
  say "making the Debian 13 root ($mode mode); this takes a few minutes once"
  # Recommends stay out, as on a build machine; the package lists stay in, for apt-get source in the root.
  mmdebstrap --mode="$mode" --variant=apt --format=tar --skip=cleanup/apt/lists \
    --aptopt='APT::Install-Recommends "false"' --aptopt='Acquire::Retries "3"' --include="$(packages)" \
    --keyring=/usr/share/keyrings/debian-archive-keyring.gpg \
    "$suite" "$tar" "${lines[@]}" >"$root.log" 2>&1 ||
    { tail -n 40 "$root.log" >&2; rm -f "$tar"; say "mmdebstrap failed; its log is $root.log"; exit 1; }
  mkdir "$root"
  # The devices are bwrap's; an ordinary user unpacks everything as their own files.
  tar -C "$root" --exclude='./dev/*' -xf "$tar"
  rm -f "$tar" "$root.log"
  # The emscripten SDK's folder that Qt's CMake files expect: links to the root's emscripten (whose own
  # configuration is Debian's), and the SDK's configuration, from which Qt's CMake files read the emscripten folder
  # as the part in single quotes, relative to the SDK's.
  mkdir -p "$root$emsdk/upstream/emscripten"
  for file in "$root"/usr/share/emscripten/* "$root"/usr/share/emscripten/.emscripten; do
    ln -s "/usr/share/emscripten/${file##*/}" "$root$emsdk/upstream/emscripten/"
  done
  echo "EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten'" >"$root$emsdk/.emscripten"
  for dir in "${font_dirs[@]}"; do mkdir -p "$root$dir"; done
  date -u +%FT%TZ >"$root/.complete"
  say "the root is ready in $((SECONDS - started)) s: $root ($(du -sh "$root" | cut -f1))"
  exec 9>&-
}

# The caller's variables a build reads; the rest of the machine's environment stays out.
# The project's own (KONDICIOGRAM_...) come along too, but for those that the root sets.
passed=(SOURCE_DATE_EPOCH JOBS WERROR LANG LC_ALL TZ TERM NINJA_STATUS CMAKE_BUILD_PARALLEL_LEVEL)

run_in_root() {
  local -a binds=("$top" "$cache")
  while [ $# -gt 0 ]; do
    case $1 in
    --bind) binds+=("$(realpath -m "$2")"); shift 2 ;;
    --) shift; break ;;
    *) break ;;
    esac
  done
  [ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
  local -a args=(--bind "$root" / --dev /dev --proc /proc --perms 1777 --tmpfs /tmp --die-with-parent --new-session
    --ro-bind /etc/passwd /etc/passwd --ro-bind /etc/group /etc/group
    --ro-bind /etc/resolv.conf /etc/resolv.conf --ro-bind-try /etc/hosts /etc/hosts)
  for dir in "${font_dirs[@]}"; do args+=(--ro-bind "$dir" "$dir"); done
  for dir in "${binds[@]}"; do
    mkdir -p "$dir"
    args+=(--bind "$dir" "$dir")
  done
  args+=(--clearenv --setenv PATH /usr/bin:/bin --setenv HOME /tmp --setenv USER "$(id -un)"
    --setenv KONDICIOGRAM_CACHE "$cache" --setenv KONDICIOGRAM_WEB_ROOT "$root" --setenv EMSDK "$emsdk"
    --setenv KONDICIOGRAM_MACHINE_JPEG_VERSION "$(dpkg-query -W -f='${source:Version}' libjpeg62-turbo)"
    --setenv KONDICIOGRAM_MACHINE_FREETYPE_VERSION "$(dpkg-query -W -f='${source:Version}' libfreetype6)")
  for name in "${passed[@]}" $(compgen -e KONDICIOGRAM_ || true); do
    [[ $name =~ ^KONDICIOGRAM_(CACHE|WEB_ROOT|MACHINE_[A-Z]+_VERSION)$ ]] && continue
    [ -n "${!name+set}" ] && args+=(--setenv "$name" "${!name}")
  done
  # The working folder where it is one of the bound ones, else the clone.
  local here=$top
  for dir in "${binds[@]}"; do
    [[ $PWD/ == "$dir"/* ]] && here=$PWD
  done
  exec bwrap "${args[@]}" --chdir "$here" -- "$@"
}

[ $# -ge 1 ] || { echo "$usage" >&2; exit 2; }
case $1 in
path)
  make_root
  echo "$root"
  ;;
run)
  shift
  make_root
  run_in_root "$@"
  ;;
manifest)
  make_root
  run_in_root dpkg-query -W -f '${Package} ${Version} ${Architecture}\n'
  ;;
*)
  echo "$usage" >&2
  exit 2
  ;;
esac
