# The browser program's page: a folder of static files, the page, the program's .js and .wasm, Qt's loader, the icon.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Included where it is needed; its variable is the including folder's, so it has no include guard.

# The program's own link options, which the benchmarks' floor is linked with too. No asyncify: the window opens its
# boxes with QDialog::open (app/modal_run.h), and nothing else waits in an event loop of its own; the floor links it
# once more with asyncify, for the figure of what it would cost.
set(KONDICIOGRAM_WEB_LINK_OPTIONS)

# kondiciogram_web_page(<target> <folder> <files>): puts into <folder> the page (app/web/index.html, loading
# <target>), the target's .js and .wasm, Qt's loader and the icon, once the target is built; <files> in the
# caller's scope names them, relative to <folder>, for a target of the caller's to depend on.
function(kondiciogram_web_page target folder files_variable)
  set(KONDICIOGRAM_WEB_PROGRAM ${target})
  # The function the program's script defines, which the page hands to Qt's loader.
  set(KONDICIOGRAM_WEB_ENTRY ${target}_entry)
  set_target_properties(${target} PROPERTIES QT_WASM_EXPORT_NAME ${KONDICIOGRAM_WEB_ENTRY})
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${target}-index.html)
  configure_file(${PROJECT_SOURCE_DIR}/app/web/index.html ${page} @ONLY)
  set(loader ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms/qtloader.js)
  # The icon the browser's tab shows.
  set(icon ${PROJECT_SOURCE_DIR}/packaging/icons/kondiciogram.svg)
  set(files index.html ${target}.js ${target}.wasm qtloader.js kondiciogram.svg)
  list(TRANSFORM files PREPEND ${folder}/ OUTPUT_VARIABLE outputs)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> $<TARGET_FILE_DIR:${target}>/${target}.wasm ${loader}
            ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${page} ${folder}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy ${icon} ${folder}/kondiciogram.svg
    DEPENDS ${target} ${page} ${loader} ${icon}
    COMMENT "Putting together the page of ${target} in ${folder}"
    VERBATIM)
  set(${files_variable} ${files} PARENT_SCOPE)
endfunction()
