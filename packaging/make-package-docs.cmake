# Writes the package's copyright file, with the embedded font's part taken from its Debian package, and changelog.gz.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# cmake -D COPYRIGHT_TEMPLATE=<copyright.in> -D FONT_COPYRIGHT_FILE=<fonts-liberation2's copyright>
#       -D CHANGELOG=<changelog> -D CONTACT=<maintainer> -D GZIP=<gzip> -D OUTPUT_DIR=<folder> -P make-package-docs.cmake
# The leading comment lines of the two sources (those starting with #) are this project's notes and are not
# copied: neither a copyright file nor a Debian changelog has a comment syntax.
foreach(variable COPYRIGHT_TEMPLATE FONT_COPYRIGHT_FILE CHANGELOG CONTACT GZIP OUTPUT_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "make-package-docs.cmake: ${variable} is not set")
  endif()
endforeach()

# Reads `file` into `out` without its leading lines that start with #.
function(read_without_header file out)
  file(READ "${file}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REGEX REPLACE "^(#[^\n]*\n)+" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The font's copyright lines and licence are the ones its own package states for its font files (the paragraph
# "Files: *"), so that the notice the licence asks for always matches the font that was compiled in.
file(READ "${FONT_COPYRIGHT_FILE}" font)
string(REPLACE "\r\n" "\n" font "${font}")
string(REGEX MATCH "(^|\n)(Files:[ \t]*\\*[ \t]*\n([^\n]+\n)*)" found "${font}\n\n")
set(paragraph "\n${CMAKE_MATCH_2}")
if(NOT found)
  message(FATAL_ERROR "${FONT_COPYRIGHT_FILE}: no paragraph \"Files: *\" for the font files")
endif()

# A field of that paragraph: the text on the field's own line and its continuation lines.
function(font_field field first rest)
  string(REGEX MATCH "\n${field}:[ \t]*([^\n]*)\n(( [^\n]*\n)*)" found "${paragraph}")
  if(NOT found)
    message(FATAL_ERROR "${FONT_COPYRIGHT_FILE}: no ${field} field for the font files")
  endif()
  set(${first} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  set(${rest} "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()
font_field(Copyright font_copyright font_copyright_lines)
if(font_copyright)
  set(font_copyright_lines " ${font_copyright}\n${font_copyright_lines}")
endif()
font_field(License font_license_name font_license_text)
# Another licence would need another text here and another look at whether the font may be embedded at all.
if(NOT font_license_name MATCHES "(^|[^0-9A-Za-z])OFL-1\\.1$")
  message(FATAL_ERROR "${FONT_COPYRIGHT_FILE}: the font files are under \"${font_license_name}\", not OFL-1.1")
endif()
string(REGEX REPLACE "( \\.\n)+$" "" font_license_text "${font_license_text}")
if(font_copyright_lines STREQUAL "" OR font_license_text STREQUAL "")
  message(FATAL_ERROR "${FONT_COPYRIGHT_FILE}: no copyright lines or no licence text for the font files")
endif()
string(REGEX REPLACE "\n$" "" FONT_COPYRIGHT "${font_copyright_lines}")
string(REGEX REPLACE "\n$" "" FONT_LICENSE "${font_license_text}")

read_without_header("${COPYRIGHT_TEMPLATE}" template)
string(CONFIGURE "${template}" copyright @ONLY)
file(WRITE "${OUTPUT_DIR}/copyright" "${copyright}")

# gzip -9n, as Debian wants it: the smallest file, with neither the name nor the time stamp inside.
read_without_header("${CHANGELOG}" changelog)
file(WRITE "${OUTPUT_DIR}/changelog" "${changelog}")
execute_process(COMMAND "${GZIP}" -9nf "${OUTPUT_DIR}/changelog" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip of ${OUTPUT_DIR}/changelog failed (${status})")
endif()
