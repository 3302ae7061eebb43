# Writes a served file's compressed copy beside it: FILE.gz with gzip -9, FILE.br with brotli at its best.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# cmake -D INPUT=<file> -D TOOL=<gzip or brotli program> -D SUFFIX=.gz|.br -P compress.cmake
# Neither copy holds a name or a time (gzip -n; brotli's format has no room for them), so the same file gives the
# same bytes. Written under another name first, so that an interrupted build leaves no short copy to be served.
if(SUFFIX STREQUAL ".gz")
  set(command ${TOOL} -9 -n -c ${INPUT})
elseif(SUFFIX STREQUAL ".br")
  set(command ${TOOL} --quality=11 -c ${INPUT})
else()
  message(FATAL_ERROR "compress: no compression for the suffix '${SUFFIX}'")
endif()
execute_process(COMMAND ${command} OUTPUT_FILE ${INPUT}${SUFFIX}.new RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${INPUT}${SUFFIX}.new)
  message(FATAL_ERROR "compress: ${command} failed: ${result}")
endif()
file(RENAME ${INPUT}${SUFFIX}.new ${INPUT}${SUFFIX})
