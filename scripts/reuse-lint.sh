#!/usr/bin/env bash
# The REUSE check of the source tree: every file states its copyright and licence, and every licence has its text.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: reuse-lint.sh SOURCE_DIR
# reuse leaves out what git ignores, the build folders among it, only in a git work tree that git can read;
# anywhere else it would lint the build output too, so the check is skipped there, with that reason.
set -euo pipefail
. "$(dirname "$0")/../testing/lib.sh"
source_dir=$1
require_tools "FAILED: reuse-lint" reuse || exit 1
if ! command -v git >/dev/null || ! git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "SKIPPED: $source_dir is not a git work tree git can read here; reuse could not tell build output from sources"
  exit 77
fi
# New files get their header from scripts/add-spdx-headers.sh.
exec reuse --root "$source_dir" lint
