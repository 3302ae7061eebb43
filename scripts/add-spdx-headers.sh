#!/usr/bin/env bash
# Gives every file of the tree that lacks one the project's SPDX header, right below its one-line purpose comment.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: scripts/add-spdx-headers.sh
# Idempotent: a file that already names its licence (SPDX-License-Identifier), the licence texts in LICENSES/
# and the files .reuse/dep5 covers are left alone, so it can run again after a merge has brought new files.
# The files are git's: committed ones and new ones git does not ignore. A file of a kind this script does not
# know, or one whose purpose comment is not where it belongs, is named and fails the run without a change to it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# REUSE-IgnoreStart
copyright_tag="SPDX-FileCopyrightText: 2026 The kondiciogram developers"
license_tag="SPDX-License-Identifier:"
# REUSE-IgnoreEnd

# AppStream wants its metadata under CC0-1.0; everything else is the program's licence.
license_of() {
  case $1 in
    *.metainfo.xml) echo CC0-1.0 ;;
    *) echo GPL-3.0-or-later ;;
  esac
}

# The comment syntax of a file, from its name (or its #! line); empty for a kind this script does not know.
style_of() {
  case $1 in
    *.cpp | *.h) echo slashes ;;
    *.md) echo markdown ;;
    *.xml | *.svg | *.qrc | *.ui) echo xml ;;
    *.1 | *.1.in) echo roff ;;
    *.sh | *.py | *.cmake | CMakeLists.txt | */CMakeLists.txt | Makefile | .gitignore | .clang-format | *.txt \
      | *.yml | *.yaml | *.desktop | *.in | */changelog | .ci/*) echo hash ;;
    *) if head -c 2 "$1" | grep -q '^#!'; then echo hash; fi ;;
  esac
}

# The patterns of .reuse/dep5's Files fields, one a line.
mapfile -t covered < <(awk '
  /^Files:/ { files = 1; line = substr($0, 7) }
  /^[ \t]/ && files { line = $0 }
  !/^Files:/ && !/^[ \t]/ { files = 0; next }
  files { n = split(line, patterns, /[ \t]+/); for (i = 1; i <= n; i++) if (patterns[i] != "") print patterns[i] }
' .reuse/dep5)

is_covered() {
  local pattern
  for pattern in "${covered[@]}"; do
    # shellcheck disable=SC2053 # the pattern is a glob on purpose; as in dep5, * also matches /.
    [[ $1 == $pattern ]] && return 0
  done
  return 1
}

# header STYLE LICENSE: the lines to insert.
header() {
  local license="$license_tag $2"
  case $1 in
    slashes) printf '// %s\n// %s\n' "$copyright_tag" "$license" ;;
    hash) printf '# %s\n# %s\n' "$copyright_tag" "$license" ;;
    roff) printf '.\\" %s\n.\\" %s\n' "$copyright_tag" "$license" ;;
    xml) printf '<!--\n%s\n%s\n-->\n' "$copyright_tag" "$license" ;;
    markdown) printf '\n<!--\n%s\n%s\n-->\n' "$copyright_tag" "$license" ;;
  esac
}

# purpose_line FILE STYLE: the number of the last line of the purpose comment, or nothing if it is missing. The
# comment is one sentence at the top; where it is too long for one line, it goes on in the next comment lines
# until one ends the sentence, and the header goes below all of them.
purpose_line() {
  local first second start mark
  first=$(sed -n 1p "$1")
  second=$(sed -n 2p "$1")
  case $2 in
    slashes) [[ $first == "// "* ]] && start=1 mark="// " ;;
    markdown) [[ $first == "# "* ]] && echo 1 ;;
    roff) [[ $first == '.\" '* ]] && start=1 mark='.\" ' ;;
    hash)
      if [[ $first == "#!"* ]]; then
        [[ $second == "# "* ]] && start=2 mark="# "
      else
        [[ $first == "# "* ]] && start=1 mark="# "
      fi
      ;;
    xml)
      if [[ $first == "<?xml"* ]]; then
        [[ $second == "<!--"*"-->" ]] && echo 2
      else
        [[ $first == "<!--"*"-->" ]] && echo 1
      fi
      ;;
  esac
  [ -n "${start:-}" ] || return 0
  MARK=$mark awk -v start="$start" '
    NR < start { next }
    NR > start && index($0, ENVIRON["MARK"]) != 1 { exit }
    { last = NR }
    /[.!?:]$/ { exit }
    END { print last }
  ' "$1"
}

# The whole run is one function, read by bash before it starts: the script may give itself its header.
main() {
  local added=0 problems=0 file style line new
  while IFS= read -r -d '' file; do
    [ -f "$file" ] || continue
    case $file in LICENSES/* | .reuse/*) continue ;; esac
    is_covered "$file" && continue
    # A header line: the tag behind nothing but comment marks (its own definition above does not count).
    grep -Eq "^[^[:alnum:]]*$license_tag" "$file" && continue
    style=$(style_of "$file")
    if [ -z "$style" ]; then
      echo "add-spdx-headers: $file: no comment syntax known for this kind of file; give it a header by hand or list it in .reuse/dep5" >&2
      problems=$((problems + 1))
      continue
    fi
    line=$(purpose_line "$file" "$style")
    if [ -z "$line" ]; then
      echo "add-spdx-headers: $file: its one-line purpose comment is missing from the top" >&2
      problems=$((problems + 1))
      continue
    fi
    new=$(mktemp)
    HEADER=$(header "$style" "$(license_of "$file")") LINE=$line \
      awk '{ print } NR == ENVIRON["LINE"] + 0 { print ENVIRON["HEADER"] }' "$file" >"$new"
    # Written into the file itself, so that its mode (an executable script) stays as it was.
    cat "$new" >"$file"
    rm -f "$new"
    added=$((added + 1))
  done < <(git ls-files -z --cached --others --exclude-standard)

  echo "add-spdx-headers: $added files got a header"
  [ $problems -eq 0 ] || { echo "add-spdx-headers: $problems files need a look (above)" >&2; return 1; }
}

main "$@"; exit
