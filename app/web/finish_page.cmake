# Writes the browser page and its worker once the program is linked: the build's version, the .wasm's size, the sums.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# cmake -D FOLDER=<folder> -D PROGRAM=<name> -D FILES=<file>,<file>... -D PAGE=<page template>
#       -D WORKER=<worker template> -P finish_page.cmake
# FILES are the served files of FOLDER but the page and the worker. The page's version is made of their sums, the
# worker's of theirs and the page's: a build that changes any of them is a new version, and the same files are the
# same version whoever builds them.
foreach(variable FOLDER PROGRAM FILES PAGE WORKER)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "finish_page: ${variable} is not given")
  endif()
endforeach()
string(REPLACE "," ";" files "${FILES}")
set(sums "")
set(entries "")
macro(add_file name)
  if(NOT EXISTS ${FOLDER}/${name})
    message(FATAL_ERROR "finish_page: no ${FOLDER}/${name}")
  endif()
  file(SHA256 ${FOLDER}/${name} digest)
  string(APPEND sums "${digest}  ${name}\n")
  list(APPEND entries "[\"${name}\", \"${digest}\"]")
endmacro()
foreach(name IN LISTS files)
  add_file(${name})
endforeach()
string(SHA256 version "${sums}")
string(SUBSTRING ${version} 0 16 KONDICIOGRAM_WEB_VERSION)
file(SIZE ${FOLDER}/${PROGRAM}.wasm KONDICIOGRAM_WEB_WASM_SIZE)

function(write_configured template output)
  file(READ ${template} text)
  string(CONFIGURE "${text}" text @ONLY)
  file(WRITE ${output}.new "${text}")
  file(RENAME ${output}.new ${output})
endfunction()
write_configured(${PAGE} ${FOLDER}/index.html)
add_file(index.html)
string(SHA256 cache_version "${sums}")
string(SUBSTRING ${cache_version} 0 16 KONDICIOGRAM_WEB_CACHE_VERSION)
list(JOIN entries ",\n  " KONDICIOGRAM_WEB_FILES)
write_configured(${WORKER} ${FOLDER}/service-worker.js)
