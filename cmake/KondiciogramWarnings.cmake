# The warnings every target of this project is built with, and the option that makes them errors.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
include_guard(GLOBAL)

option(KONDICIOGRAM_WERROR "Treat compiler warnings of the project's own code as errors" OFF)

# kondiciogram_target_warnings(<target>): the project's warning set on one of its own targets; code of other
# projects (Qt's generated moc and resource files among them) keeps its own.
function(kondiciogram_target_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
    if(KONDICIOGRAM_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  elseif(MSVC)
    target_compile_options(${target} PRIVATE /W4)
    if(KONDICIOGRAM_WERROR)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  endif()
endfunction()
