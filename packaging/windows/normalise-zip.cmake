# Normalises the portable ZIP with Debian's strip-nondeterminism: every entry gets the build's time
# (SOURCE_DATE_EPOCH, read when the ZIP is made), and no mode, owner or local time of the builder's.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# cmake -D TOOL=<strip-nondeterminism> -D ZIP=<file> -P normalise-zip.cmake
set(time)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(time --timestamp $ENV{SOURCE_DATE_EPOCH})
endif()
execute_process(COMMAND ${TOOL} --type zip ${time} ${ZIP} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "strip-nondeterminism failed on ${ZIP}")
endif()
