# The browser program's page: a folder of static files, the page, the program's .js and .wasm, Qt's loader, the icon.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Included once, by the top folder of the browser build: its variables are then every folder's below it.

# The program's own link options, which the benchmarks' floor is linked with too. No asyncify: the window opens its
# boxes with QDialog::open (app/modal_run.h), and nothing else waits in an event loop of its own; the floor links it
# once more with asyncify, for the figure of what it would cost.
set(KONDICIOGRAM_WEB_LINK_OPTIONS)
# The page's progress bar and an installed page's title bar: the icon's navy.
set(KONDICIOGRAM_WEB_THEME_COLOR "#1b2a5c")
# The icon's sizes that browsers ask an installable page for: a launcher's, and a start screen's.
set(KONDICIOGRAM_WEB_ICON_SIZES 192 512)
# The build's own tools, in the browser build's root (scripts/packages/debian13/web.txt), not the emscripten sysroot's.
find_program(KONDICIOGRAM_GZIP gzip REQUIRED NO_CMAKE_FIND_ROOT_PATH)
find_program(KONDICIOGRAM_BROTLI brotli REQUIRED NO_CMAKE_FIND_ROOT_PATH)
find_program(KONDICIOGRAM_RSVG_CONVERT rsvg-convert REQUIRED NO_CMAKE_FIND_ROOT_PATH)

# kondiciogram_web_page(<target> <folder> <files>): puts into <folder> the page (app/web/index.html, loading
# <target>), the target's .js and .wasm, Qt's loader, the icon in SVG and the manifest's PNG sizes, the web app
# manifest, the licence and the font's copyright, the page's worker (app/web/service-worker.js), and beside each of
# them its .gz and .br, once the target is built; <files> in the caller's scope names them all, relative to
# <folder>, for a target of the caller's to depend on and for SHA256SUMS.
function(kondiciogram_web_page target folder files_variable)
  set(web ${PROJECT_SOURCE_DIR}/app/web)
  set(KONDICIOGRAM_WEB_PROGRAM ${target})
  # The function the program's script defines, which the page hands to Qt's loader.
  set(KONDICIOGRAM_WEB_ENTRY ${target}_entry)
  set_target_properties(${target} PROPERTIES QT_WASM_EXPORT_NAME ${KONDICIOGRAM_WEB_ENTRY})
  # The version and the .wasm's size are known only once the target is linked: finish_page.cmake writes them in.
  set(KONDICIOGRAM_WEB_VERSION "@KONDICIOGRAM_WEB_VERSION@")
  set(KONDICIOGRAM_WEB_WASM_SIZE "@KONDICIOGRAM_WEB_WASM_SIZE@")
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${target}-index.html.in)
  configure_file(${web}/index.html ${page} @ONLY)
  set(icons)
  set(manifest_icons "{\"src\": \"kondiciogram.svg\", \"sizes\": \"any\", \"type\": \"image/svg+xml\"}")
  foreach(size IN LISTS KONDICIOGRAM_WEB_ICON_SIZES)
    list(APPEND icons kondiciogram-${size}.png)
    string(APPEND manifest_icons ",\n    {\"src\": \"kondiciogram-${size}.png\", \"sizes\": \"${size}x${size}\", "
                                 "\"type\": \"image/png\"}")
  endforeach()
  set(KONDICIOGRAM_WEB_MANIFEST_ICONS "${manifest_icons}")
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.webmanifest)
  configure_file(${web}/kondiciogram.webmanifest ${manifest} @ONLY)
  set(loader ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms/qtloader.js)
  # The icon the browser's tab shows, and which the PNG sizes are drawn from.
  set(icon ${PROJECT_SOURCE_DIR}/packaging/icons/kondiciogram.svg)
  # Every copy carries the program's licence, and the embedded font's copyright and licence, as that licence asks.
  set(licence ${PROJECT_SOURCE_DIR}/LICENSES/GPL-3.0-or-later.txt)
  set(copied ${target}.js ${target}.wasm qtloader.js kondiciogram.svg kondiciogram.webmanifest COPYING.txt
             font-copyright.txt)
  list(TRANSFORM copied PREPEND ${folder}/ OUTPUT_VARIABLE outputs)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> $<TARGET_FILE_DIR:${target}>/${target}.wasm ${loader}
            ${icon} ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${manifest} ${folder}/kondiciogram.webmanifest
    COMMAND ${CMAKE_COMMAND} -E copy ${licence} ${folder}/COPYING.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${KONDICIOGRAM_CHART_FONT_COPYRIGHT_FILE} ${folder}/font-copyright.txt
    DEPENDS ${target} ${loader} ${icon} ${manifest} ${licence} ${KONDICIOGRAM_CHART_FONT_COPYRIGHT_FILE}
    COMMENT "Putting together the page of ${target} in ${folder}"
    VERBATIM)
  foreach(size IN LISTS KONDICIOGRAM_WEB_ICON_SIZES)
    add_custom_command(OUTPUT ${folder}/kondiciogram-${size}.png
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${KONDICIOGRAM_RSVG_CONVERT} -w ${size} -h ${size} -o ${folder}/kondiciogram-${size}.png ${icon}
      DEPENDS ${icon}
      COMMENT "Drawing the page's icon of ${size} x ${size} in ${folder}"
      VERBATIM)
    list(APPEND outputs ${folder}/kondiciogram-${size}.png)
  endforeach()
  set(served ${copied} ${icons})
  list(JOIN served "," served_argument)
  add_custom_command(OUTPUT ${folder}/index.html ${folder}/service-worker.js
    COMMAND ${CMAKE_COMMAND} -D FOLDER=${folder} -D PROGRAM=${target} -D FILES=${served_argument} -D PAGE=${page}
            -D WORKER=${web}/service-worker.js -P ${web}/finish_page.cmake
    DEPENDS ${outputs} ${page} ${web}/service-worker.js ${web}/finish_page.cmake
    COMMENT "Writing the page of ${target} and its worker in ${folder}"
    VERBATIM)
  list(APPEND served index.html service-worker.js)
  set(files ${served})
  set(compressors_gz ${KONDICIOGRAM_GZIP})
  set(compressors_br ${KONDICIOGRAM_BROTLI})
  foreach(name IN LISTS served)
    foreach(suffix IN ITEMS gz br)
      add_custom_command(OUTPUT ${folder}/${name}.${suffix}
        COMMAND ${CMAKE_COMMAND} -D INPUT=${folder}/${name} -D TOOL=${compressors_${suffix}} -D SUFFIX=.${suffix}
                -P ${web}/compress.cmake
        DEPENDS ${folder}/${name} ${web}/compress.cmake
        COMMENT "Compressing ${name} into ${name}.${suffix} in ${folder}"
        VERBATIM)
      list(APPEND files ${name}.${suffix})
    endforeach()
  endforeach()
  set(${files_variable} ${files} PARENT_SCOPE)
endfunction()
