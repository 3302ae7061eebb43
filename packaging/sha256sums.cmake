# Writes SHA256SUMS, in the form `sha256sum -c` reads, for FILES (relative to the folder of OUTPUT).
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# cmake -D OUTPUT=<folder>/SHA256SUMS -D FILES=<file>,<file>... -P sha256sums.cmake
get_filename_component(folder ${OUTPUT} DIRECTORY)
string(REPLACE "," ";" files "${FILES}")
set(lines "")
foreach(file IN LISTS files)
  if(NOT EXISTS ${folder}/${file})
    message(FATAL_ERROR "sha256sums: no ${folder}/${file}")
  endif()
  file(SHA256 ${folder}/${file} digest)
  string(APPEND lines "${digest}  ${file}\n")
endforeach()
file(WRITE ${OUTPUT}.new "${lines}")
file(RENAME ${OUTPUT}.new ${OUTPUT})
