# One helper that adds a test of this project: its program, its environment and the private services it needs.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
include_guard(GLOBAL)

# Qt wants a private runtime folder; one per build serves every test.
set(KONDICIOGRAM_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/xdg-runtime)
file(MAKE_DIRECTORY ${KONDICIOGRAM_TEST_RUNTIME_DIR})
file(CHMOD ${KONDICIOGRAM_TEST_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(KONDICIOGRAM_SCRIPTS_DIR ${PROJECT_SOURCE_DIR}/scripts)
# The roads are Python on Debian's own interpreter, the one its accessibility bindings are built for. They reach
# the road driver (testing/road) through PYTHONPATH, which every test gets.
find_program(KONDICIOGRAM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(KONDICIOGRAM_TEST_PYTHONPATH ${PROJECT_SOURCE_DIR}/testing)
if(WIN32)
  set(KONDICIOGRAM_TEST_PLATFORM windows)
else()
  set(KONDICIOGRAM_TEST_PLATFORM linux)
endif()

# Whether target links Qt Test, directly or through the interface libraries of the tests' support.
function(_kondiciogram_links_qt_test target out)
  set(found OFF)
  set(pending ${target})
  set(seen)
  while(pending AND NOT found)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(libraries ${current} INTERFACE_LINK_LIBRARIES)
    get_target_property(type ${current} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${current} LINK_LIBRARIES)
      list(APPEND libraries ${own})
    endif()
    foreach(library IN LISTS libraries)
      if(library STREQUAL "Qt6::Test" OR library STREQUAL "Qt::Test")
        set(found ON)
      elseif(library)
        list(APPEND pending ${library})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# kondiciogram_add_test(<name>
#     [PLATFORMS <linux|windows>...]              where it runs; both by default
#     [SOURCES <file>...] [LINK <library>...]   builds the program <name> from these
#     [COMMAND <command> <arg>...]                what runs; the program <name> by default
#     [GTEST]                                     <name> is a GoogleTest program: one entry per case
#     [QT]                                        on Qt's offscreen platform
#     [CUPS [NO_DEFAULT]]                         against a private print scheduler of its own (with-cups.sh)
#     [WRAPPER <script>]                          run through scripts/<script>, e.g. with-small-mounts.sh
#     [TIMEOUT <seconds>] [ENVIRONMENT <var=value>...] [LABELS <label>...])
# The one way a test is registered, once for every platform it runs on. An entry is named after the file it runs,
# in lowercase words joined by "_" (form1_test, command_line, e2e), and a variant of it after a dot (e2e.openbox,
# durable_save_check.order); a GoogleTest case is the entry <name>.<Suite>.<Case>, found when the tests run. Any other test is one CTest entry that runs every
# slot and row of its program, so that a new one needs no change here. A program of the build is named by its
# target, so that a cross build's CMAKE_CROSSCOMPILING_EMULATOR runs it; behind a wrapper script, which CMake
# does not look through, the emulator is put in front of it here. A test that cannot run on this machine exits
# 77 and is reported as skipped, with its reason. Printing tests without CUPS see no scheduler at all, so that
# the machine's own printers never get a job.
function(kondiciogram_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "QT;CUPS;NO_DEFAULT;GTEST" "TIMEOUT;WRAPPER"
                        "PLATFORMS;SOURCES;LINK;COMMAND;ENVIRONMENT;LABELS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kondiciogram_add_test(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  foreach(platform IN LISTS arg_PLATFORMS)
    if(NOT platform MATCHES "^(linux|windows)$")
      message(FATAL_ERROR "kondiciogram_add_test(${name}): unknown platform ${platform}")
    endif()
  endforeach()
  if(arg_PLATFORMS AND NOT KONDICIOGRAM_TEST_PLATFORM IN_LIST arg_PLATFORMS)
    return()
  endif()
  if(arg_GTEST AND (arg_COMMAND OR arg_WRAPPER OR arg_CUPS))
    message(FATAL_ERROR "kondiciogram_add_test(${name}): GTEST runs the program <name> itself, unwrapped")
  endif()
  if(arg_SOURCES)
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LINK})
    target_compile_definitions(${name} PRIVATE KONDICIOGRAM_SCRIPTS_DIR="${KONDICIOGRAM_SCRIPTS_DIR}")
    kondiciogram_target_warnings(${name})
  endif()
  set(command ${arg_COMMAND})
  if(NOT command)
    set(command ${name})
  endif()
  set(environment XDG_RUNTIME_DIR=${KONDICIOGRAM_TEST_RUNTIME_DIR} PYTHONPATH=${KONDICIOGRAM_TEST_PYTHONPATH})
  set(lock)
  set(wrapper)
  if(arg_WRAPPER)
    list(APPEND wrapper ${KONDICIOGRAM_SCRIPTS_DIR}/${arg_WRAPPER})
  endif()
  if(arg_CUPS)
    set(cups ${CMAKE_CURRENT_BINARY_DIR}/cups-${name})
    if(arg_NO_DEFAULT)
      list(APPEND cups --no-default)
    endif()
    list(PREPEND wrapper ${KONDICIOGRAM_SCRIPTS_DIR}/with-cups.sh ${cups} --)
  else()
    list(APPEND environment CUPS_SERVER=${CMAKE_CURRENT_BINARY_DIR}/no-scheduler-here.sock)
  endif()
  # On Windows a Qt Test program without a console writes its plain log to the debugger, where CTest never
  # sees it; its TAP log goes to the standard output.
  list(GET command 0 program)
  if(WIN32 AND TARGET ${program})
    _kondiciogram_links_qt_test(${program} qt_test)
    if(qt_test)
      list(APPEND command -o -,tap)
    endif()
  endif()
  if(wrapper)
    if(TARGET ${program})
      list(POP_FRONT command)
      list(PREPEND command ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${program}>)
    endif()
    list(PREPEND command ${wrapper})
  endif()
  if(arg_QT)
    # Under Wine on the Windows platform, in a private X server, where the program's font engine is chosen.
    # Wine hides the QT_ variables of Linux from Windows programs and hands them WINEQT_ ones instead.
    if(WIN32)
      list(APPEND environment QT_QPA_PLATFORM=${KONDICIOGRAM_WINDOWS_PLATFORM}
           WINEQT_QPA_PLATFORM=${KONDICIOGRAM_WINDOWS_PLATFORM})
      # A Windows session has one active window and one clipboard for all its programs: two window tests at
      # once take the keyboard and the clipboard from each other.
      set(lock RESOURCE_LOCK windows_desktop)
    else()
      list(APPEND environment QT_QPA_PLATFORM=offscreen)
    endif()
  endif()
  list(APPEND environment ${arg_ENVIRONMENT})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  set(unset_printers "PRINTER=unset:;LPDEST=unset:")

  if(arg_GTEST)
    include(GoogleTest)
    # The properties travel through a generated script, where a list must keep its separators.
    foreach(list IN ITEMS environment unset_printers arg_LABELS)
      string(REPLACE ";" "\\;" ${list} "${${list}}")
    endforeach()
    set(labels)
    if(arg_LABELS)
      set(labels LABELS "${arg_LABELS}")
    endif()
    gtest_discover_tests(${name} TEST_PREFIX ${name}. DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "${environment}" ENVIRONMENT_MODIFICATION "${unset_printers}" SKIP_RETURN_CODE 77
                 TIMEOUT ${arg_TIMEOUT} ${labels} ${lock})
    return()
  endif()
  add_test(NAME ${name} COMMAND ${command})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${environment}"
    ENVIRONMENT_MODIFICATION "${unset_printers}"
    SKIP_RETURN_CODE 77
    TIMEOUT ${arg_TIMEOUT} ${lock})
  if(arg_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${arg_LABELS}")
  endif()
endfunction()
