# Installs the program's component into a scratch prefix and validates the desktop integration there.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
file(REMOVE_RECURSE ${STAGE})
execute_process(
  COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE} --component Application
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status})")
endif()

set(expected
  share/applications/kondiciogram.desktop
  share/metainfo/${APP_ID}.metainfo.xml
  share/icons/hicolor/scalable/apps/kondiciogram.svg
  share/doc/kondiciogram/copyright
  share/doc/kondiciogram/changelog.gz
  share/man/man1/kondiciogram.1.gz)
foreach(size IN LISTS ICON_SIZES)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/kondiciogram.png)
endforeach()
if(HAVE_PROGRAM)
  list(APPEND expected bin/kondiciogram)
endif()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${STAGE}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${STAGE}/share/applications/kondiciogram.desktop
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "desktop-file-validate rejects the installed launcher")
endif()
# validate-tree also checks that the metainfo's launchable names an installed .desktop file.
execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net --pedantic ${STAGE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate-tree rejects the installed tree")
endif()

# Both licences of the program are in its copyright file: its own and the embedded font's.
file(READ ${STAGE}/share/doc/kondiciogram/copyright copyright)
foreach(needed "License: GPL-3.0-or-later\n" "/usr/share/common-licenses/GPL-3" "License: OFL-1.1\n"
               "SIL OPEN FONT LICENSE Version 1.1")
  string(FIND "${copyright}" "${needed}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the installed copyright file lacks \"${needed}\"")
  endif()
endforeach()

# The page as man shows it, with every warning of man and groff on, as lintian renders it.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80 MANROFFSEQ=
    ${MAN} --warnings -E UTF-8 -l -Tutf8 -Z ${STAGE}/share/man/man1/kondiciogram.1.gz
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "man cannot show the installed page cleanly (${status}):\n${warnings}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80 ${MAN} -l ${STAGE}/share/man/man1/kondiciogram.1.gz
  RESULT_VARIABLE status OUTPUT_VARIABLE page ERROR_QUIET)
if(NOT page MATCHES "kondiciogram - compare the biorhythm cycles" OR NOT page MATCHES "kondiciogram ${VERSION}")
  message(FATAL_ERROR "the installed manual page lacks its name line or the version ${VERSION}:\n${page}")
endif()
file(REMOVE_RECURSE ${STAGE})
