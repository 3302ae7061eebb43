#!/usr/bin/env bash
# The program's command line without any display: help, version, wrong arguments and no display at all, then a
# normal start.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: command-line.sh PROGRAM VERSION
# Every case runs with DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM and XDG_SESSION_TYPE unset, where a GUI
# application on the default xcb platform would abort: an answer with the expected exit code shows that
# the program decided before it needed a window system.
set -euo pipefail

program=$1
version=$2
work=$(mktemp -d)
started=
trap '[ -n "$started" ] && kill "$started" 2>/dev/null && wait "$started"; rm -rf "$work"' EXIT

# An array rather than a function, so that a program started with it in the background is $! itself, not a
# subshell around it that a kill would leave the program behind.
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE)

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Without a display, neither chosen on the command line nor in the environment, the program says so itself.
no_display_line="kondiciogram: Nie je kde otvorit okno: chyba DISPLAY aj WAYLAND_DISPLAY. Spustite program z \
pracovnej plochy, alebo na testy s volbou -platform offscreen."

# arguments | exit code | stream | what the stream holds: "=TEXT" exactly, "!TEXT" not, "TEXT" somewhere.
# The arguments are split on spaces. A successful answer writes nothing to stderr, an error nothing to stdout.
cases=(
  "|1|stderr|=$no_display_line"
  "--help|0|stdout|!Usage"
  "--help-all|0|stdout|Volby Qt:"
  "--help-all|0|stdout|!Usage"
  "--help|0|stdout|Zhodnost kondiciogramov dvoch osob"
  "--help|0|stdout|-v, --version"
  "--help|0|stdout|!--platform"
  "-h|0|stdout|-h, --help"
  "--help-all|0|stdout|--platform <platformName[:options]>"
  "--version|0|stdout|=kondiciogram $version"
  "-v|0|stdout|=kondiciogram $version"
  "--bogus|2|stderr|Neznama volba '--bogus'."
  "-bogus|2|stderr|Neznama volba '-bogus'."
  "--bogus=1|2|stderr|Neznama volba '--bogus'."
  "-platform offscreen --bogus|2|stderr|Neznama volba '--bogus'."
  "--bogus|2|stderr|kondiciogram --help"
  "chart.jpg|2|stderr|Neocakavany argument 'chart.jpg'"
  "--version chart.jpg|2|stderr|Neocakavany argument 'chart.jpg'"
  "-- --help|2|stderr|Neocakavany argument '--help'"
  "-platform|2|stderr|-platform"
)

for row in "${cases[@]}"; do
  IFS='|' read -r arguments expected_status stream expected <<<"$row"
  read -r -a argv <<<"$arguments"
  status=0
  "${no_display[@]}" timeout 20 "$program" "${argv[@]}" >"$work/stdout" 2>"$work/stderr" || status=$?
  what="kondiciogram $arguments"
  if [ "$status" -ne "$expected_status" ]; then
    fail "$what: exit code $status, expected $expected_status"
    sed 's/^/  stderr: /' "$work/stderr"
    continue
  fi
  other=stderr
  [ "$stream" = stderr ] && other=stdout
  [ -s "$work/$other" ] && fail "$what: unexpected $other: $(head -c 300 "$work/$other")"
  case $expected in
    =*) [ "$(cat "$work/$stream")" = "${expected#=}" ] || fail "$what: $stream is '$(cat "$work/$stream")', expected '${expected#=}'" ;;
    !*) grep -qF -- "${expected#!}" "$work/$stream" && fail "$what: $stream has '${expected#!}'" ;;
    *) grep -qF -- "$expected" "$work/$stream" || fail "$what: $stream lacks '$expected': $(head -c 300 "$work/$stream")" ;;
  esac
done

# The whole help, in Slovak, as the program writes it; the usage line names the program as it was started.
expected_help="Pouzitie: $program [volby]
Zhodnost kondiciogramov dvoch osob

Volby:
  -h, --help     Vypise tento zoznam volieb.
  --help-all     Vypise zoznam volieb aj s volbami Qt.
  -v, --version  Vypise verziu programu."
help=$("${no_display[@]}" timeout 20 "$program" --help) || fail "kondiciogram --help: exit code $?"
[ "$help" = "$expected_help" ] || fail "kondiciogram --help is not the expected text:
$(diff <(echo "$expected_help") <(echo "$help") || true)"

# An answer that cannot be written is a failure, not a silent success.
status=0
"${no_display[@]}" timeout 20 "$program" --version >/dev/full 2>"$work/stderr" || status=$?
[ "$status" -eq 1 ] || fail "kondiciogram --version >/dev/full: exit code $status, expected 1"
[ -s "$work/stderr" ] || fail "kondiciogram --version >/dev/full: no message on stderr"

# A normal start with Qt's own options, or with the platform chosen in the environment, still opens the
# window: the program is still running a second later.
# environment | arguments, each split on spaces.
starts=(
  "|-platform offscreen"
  "|-platform offscreen -reverse -qwindowtitle Kondiciogram -style Fusion -stylesheet=/dev/null"
  "QT_QPA_PLATFORM=offscreen|"
)
for row in "${starts[@]}"; do
  IFS='|' read -r environment arguments <<<"$row"
  read -r -a variables <<<"$environment"
  read -r -a argv <<<"$arguments"
  arguments="$environment $arguments"
  "${no_display[@]}" "${variables[@]}" "$program" "${argv[@]}" >"$work/stdout" 2>"$work/stderr" &
  started=$!
  sleep 1
  if kill -0 "$started" 2>/dev/null; then
    kill "$started"
    wait "$started" 2>/dev/null || true
    grep -q '^kondiciogram:' "$work/stderr" && fail "kondiciogram $arguments: $(cat "$work/stderr")"
  else
    status=0
    wait "$started" || status=$?
    fail "kondiciogram $arguments ended within a second (exit code $status): $(head -c 300 "$work/stderr")"
  fi
  started=
done

total=$((${#cases[@]} + 2 + ${#starts[@]}))
if [ $failures -gt 0 ]; then
  echo "$failures of $total command-line checks failed"
  exit 1
fi
echo "$total command-line checks passed"
