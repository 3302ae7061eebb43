# One helper that adds a library of this project: its name and alias, its headers for its users, its warnings.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
include_guard(GLOBAL)
include(KondiciogramWarnings)

# kondiciogram_add_library(<name> <source>...): the static library kondiciogram_<name>, known to its users as
# kondiciogram::<name>, whose headers are those of the folder that adds it, built with the project's warnings.
# Its own links follow with target_link_libraries(kondiciogram_<name> ...).
function(kondiciogram_add_library name)
  add_library(kondiciogram_${name} STATIC ${ARGN})
  add_library(kondiciogram::${name} ALIAS kondiciogram_${name})
  target_include_directories(kondiciogram_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  kondiciogram_target_warnings(kondiciogram_${name})
endfunction()
