#!/usr/bin/env bash
# Builds the browser program (WebAssembly) with the same CMake tree, against the cached static Qt and libjpeg-turbo.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: scripts/web-build.sh PRESET|BUILD_DIR [CMAKE_OPTION...] [-- TARGET...]
# As scripts/windows-build.sh, for the web preset (build-web/: the served folder site/ and its SHA256SUMS).
exec "$(dirname "$0")/cross-build.sh" web "$@"
