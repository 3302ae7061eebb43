#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows with the same CMake tree, against the cached static Qt and libjpeg-turbo.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: scripts/windows-build.sh PRESET|BUILD_DIR [CMAKE_OPTION...] [-- TARGET...]
# Builds (once) the static Qt and libjpeg-turbo with static-deps.sh windows, names them to the build folder in the
# cache variables KONDICIOGRAM_QT_PREFIX and KONDICIOGRAM_JPEG_PREFIX, which it keeps, then configures with the
# preset (windows: the program, windows-tests: the tests), or with the windows preset in another folder (a path),
# and builds: every target, or the ones named after --. WERROR=ON in the environment makes warnings errors, as make
# does. The steps are scripts/cross-build.sh's, which the browser build shares.
exec "$(dirname "$0")/cross-build.sh" windows "$@"
