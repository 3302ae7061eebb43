# Installs the program's component into a scratch prefix and validates the desktop integration there.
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
  share/icons/hicolor/scalable/apps/kondiciogram.svg)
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
file(REMOVE_RECURSE ${STAGE})
