# Writes which Debian 13 packages built the browser program, and from which sources its Qt and libraries came.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# cmake -D OUTPUT=<file> -P root_packages.cmake, in the browser build's root (scripts/web-root.sh). The file changes
# only when what it says does, so that nothing after it is made again.
execute_process(COMMAND dpkg-query -W "-f=\${Package} \${Version} \${Architecture}\n"
                OUTPUT_VARIABLE packages RESULT_VARIABLE status)
execute_process(COMMAND dpkg-query -W "-f=\${source:Version}" qt6-base-dev OUTPUT_VARIABLE qt RESULT_VARIABLE qt_status)
if(NOT status EQUAL 0 OR NOT qt_status EQUAL 0 OR packages STREQUAL "")
  message(FATAL_ERROR "dpkg-query could not list the root's packages")
endif()
set(jpeg "$ENV{KONDICIOGRAM_MACHINE_JPEG_VERSION}")
set(freetype "$ENV{KONDICIOGRAM_MACHINE_FREETYPE_VERSION}")
if(jpeg STREQUAL "" OR freetype STREQUAL "")
  message(FATAL_ERROR "KONDICIOGRAM_MACHINE_*_VERSION is not set: build it through scripts/web-build.sh")
endif()
string(CONCAT text "# The Debian 13 root the browser program was built in (scripts/web-root.sh): every package, its "
       "version and\n# architecture. Qt is built from Debian 13's qt6-base ${qt} and our patches "
       "(scripts/patches/qt6-base-web);\n# libjpeg-turbo and FreeType from Debian 12's libjpeg-turbo ${jpeg} and "
       "freetype ${freetype}.\n" "${packages}")
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
