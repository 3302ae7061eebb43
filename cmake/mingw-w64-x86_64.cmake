# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the posix threading model, which Qt needs).
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries, headers and CMake packages come from the static Qt and libjpeg-turbo of scripts/static-deps.sh and from
# the MinGW sysroot; the programs that run during the build are the host's. The two prefixes are cache variables,
# which scripts/windows-build.sh gives and the build folder keeps, so that the preset alone configures it again; the
# builds of those libraries themselves, and CMake's test projects, have none.
list(APPEND CMAKE_FIND_ROOT_PATH ${KONDICIOGRAM_QT_PREFIX} ${KONDICIOGRAM_JPEG_PREFIX} /usr/x86_64-w64-mingw32)
list(APPEND CMAKE_PREFIX_PATH ${KONDICIOGRAM_QT_PREFIX} ${KONDICIOGRAM_JPEG_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program is one self-contained executable: the C and C++ runtimes and winpthread are linked in, so that
# only the DLLs every Windows has are needed beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
