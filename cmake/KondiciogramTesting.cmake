# One helper that adds a test of this project: its program, its environment and the private services it needs.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
include_guard(GLOBAL)

# Qt wants a private runtime folder; one per build serves every test.
set(KONDICIOGRAM_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/xdg-runtime)
file(MAKE_DIRECTORY ${KONDICIOGRAM_TEST_RUNTIME_DIR})
file(CHMOD ${KONDICIOGRAM_TEST_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(KONDICIOGRAM_SCRIPTS_DIR ${PROJECT_SOURCE_DIR}/scripts)
# The services the tests run: the private print scheduler, the Wine sessions, the wrappers, the leftover check.
set(KONDICIOGRAM_TESTING_DIR ${PROJECT_SOURCE_DIR}/testing)
# The roads are Python on Debian's own interpreter, the one its accessibility bindings are built for. They reach
# the road driver (testing/road) through PYTHONPATH, which every test gets.
find_program(KONDICIOGRAM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(KONDICIOGRAM_TEST_PYTHONPATH ${PROJECT_SOURCE_DIR}/testing)
if(WIN32)
  set(KONDICIOGRAM_TEST_PLATFORM windows)
else()
  set(KONDICIOGRAM_TEST_PLATFORM linux)
endif()
# The Windows build's private Wine sessions (kondiciogram_add_wine_session), each in a folder of its own here, and
# how long making one may take on a loaded machine, most of it Wine making the prefix.
set(KONDICIOGRAM_WINE_SESSIONS_DIR ${CMAKE_BINARY_DIR}/wine)
set(KONDICIOGRAM_WINE_PREFIX_SECONDS 400)
# A program of the build runs several times slower under Wine than on Linux, where the bounds of its entries are
# chosen, and slower still on a loaded machine: under Wine its entry gets this many times its bound.
set(KONDICIOGRAM_WINE_TIMEOUT_FACTOR 4)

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
#     [WRAPPER <script>]                          run through testing/<script>, e.g. with-small-mounts.sh
#     [WINE_SESSION <session>]                    Windows: in that Wine session (kondiciogram_add_wine_session)
#     [SETUP <fixture>] [CLEANUP <fixture>]       the set-up or the clean-up of a CTest fixture
#     [FIXTURES <fixture>...] [LOCKS <lock>...]   the fixtures it needs; the resources it holds alone
#     [TIMEOUT <seconds>] [ENVIRONMENT <var=value>...] [LABELS <label>...])
# The one way a test is registered, once for every platform it runs on. An entry is named after the file it runs,
# in lowercase words joined by "_" (form1_test, command_line, e2e), and a variant of it after a dot (e2e.openbox,
# durable_save_check.order); a GoogleTest case is the entry <name>.<Suite>.<Case>, found when the tests run. Any
# other test is one CTest entry that runs every slot and row of its program, so that a new one needs no change here. A program of the build is named by its
# target, so that a cross build's CMAKE_CROSSCOMPILING_EMULATOR runs it; behind a wrapper script, which CMake
# does not look through, the emulator is put in front of it here. A test that cannot run on this machine exits
# 77 and is reported as skipped, with its reason. Printing tests without CUPS see no scheduler at all, so that
# the machine's own printers never get a job. In the Windows build every entry has the label windows, and a
# program of the build runs under Wine in the shared session unless it names another: the emulator
# (testing/wine-session.py run) finds the session through KONDICIOGRAM_WINE_SESSION.
function(kondiciogram_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "QT;CUPS;NO_DEFAULT;GTEST" "TIMEOUT;WRAPPER;WINE_SESSION;SETUP;CLEANUP"
                        "PLATFORMS;SOURCES;LINK;COMMAND;ENVIRONMENT;LABELS;FIXTURES;LOCKS")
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
    target_compile_definitions(${name} PRIVATE KONDICIOGRAM_TESTING_DIR="${KONDICIOGRAM_TESTING_DIR}")
    kondiciogram_target_warnings(${name})
  endif()
  set(command ${arg_COMMAND})
  if(NOT command)
    set(command ${name})
  endif()
  set(environment XDG_RUNTIME_DIR=${KONDICIOGRAM_TEST_RUNTIME_DIR} PYTHONPATH=${KONDICIOGRAM_TEST_PYTHONPATH})
  set(locks ${arg_LOCKS})
  set(fixtures ${arg_FIXTURES})
  # Every test, the set-ups and clean-ups of other fixtures among them, comes before the check for processes left
  # running (below), however it is selected.
  if(KONDICIOGRAM_TEST_PLATFORM STREQUAL "linux" AND NOT arg_CLEANUP STREQUAL "leftover_processes")
    list(APPEND fixtures leftover_processes)
  endif()
  set(wrapper)
  if(arg_WRAPPER)
    list(APPEND wrapper ${KONDICIOGRAM_TESTING_DIR}/${arg_WRAPPER})
  endif()
  if(arg_CUPS)
    set(cups ${CMAKE_CURRENT_BINARY_DIR}/cups-${name})
    if(arg_NO_DEFAULT)
      list(APPEND cups --no-default)
    endif()
    list(PREPEND wrapper ${KONDICIOGRAM_TESTING_DIR}/with-cups.sh ${cups} --)
  else()
    list(APPEND environment CUPS_SERVER=${CMAKE_CURRENT_BINARY_DIR}/no-scheduler-here.sock)
  endif()
  list(GET command 0 program)
  set(qt_test OFF)
  if(TARGET ${program})
    _kondiciogram_links_qt_test(${program} qt_test)
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  if(WIN32 AND TARGET ${program})
    # On Windows a Qt Test program without a console writes its plain log to the debugger, where CTest never
    # sees it; its TAP log goes to the standard output.
    if(qt_test)
      list(APPEND command -o -,tap)
    endif()
    if(NOT arg_WINE_SESSION)
      set(arg_WINE_SESSION shared)
    endif()
    math(EXPR arg_TIMEOUT "${arg_TIMEOUT} * ${KONDICIOGRAM_WINE_TIMEOUT_FACTOR}")
  endif()
  # Qt Test ends a test function after five minutes of its own accord: the entry's bound is the one that counts.
  if(qt_test)
    math(EXPR function_ms "${arg_TIMEOUT} * 1000")
    list(APPEND environment QTEST_FUNCTION_TIMEOUT=${function_ms})
  endif()
  if(WIN32)
    list(APPEND arg_LABELS windows)
  endif()
  if(arg_WINE_SESSION)
    list(APPEND fixtures wine_${arg_WINE_SESSION})
    list(APPEND environment KONDICIOGRAM_WINE_SESSION=${KONDICIOGRAM_WINE_SESSIONS_DIR}/${arg_WINE_SESSION})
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
      list(APPEND locks windows_desktop)
    else()
      list(APPEND environment QT_QPA_PLATFORM=offscreen)
    endif()
  endif()
  list(APPEND environment ${arg_ENVIRONMENT})
  set(unset_printers "PRINTER=unset:;LPDEST=unset:")
  set(skip_code 77)
  # Each property with the variable of its value, a list where it has several; an empty one is left out.
  set(properties ENVIRONMENT environment ENVIRONMENT_MODIFICATION unset_printers SKIP_RETURN_CODE skip_code
                 TIMEOUT arg_TIMEOUT LABELS arg_LABELS RESOURCE_LOCK locks FIXTURES_REQUIRED fixtures
                 FIXTURES_SETUP arg_SETUP FIXTURES_CLEANUP arg_CLEANUP)

  if(arg_GTEST)
    include(GoogleTest)
    # Under Wine the list of cases comes from a session that the emulator makes for it, the first time with its
    # prefix.
    set(discovery)
    if(WIN32)
      set(discovery DISCOVERY_TIMEOUT ${KONDICIOGRAM_WINE_PREFIX_SECONDS})
    endif()
    gtest_discover_tests(${name} TEST_PREFIX ${name}. DISCOVERY_MODE PRE_TEST ${discovery} TEST_LIST ${name}_cases)
    # The cases get their properties from a script that CTest reads after the one that lists them: GoogleTest's
    # own PROPERTIES would split every list among them into separate arguments.
    set(script "if(${name}_cases)\n")
    while(properties)
      list(POP_FRONT properties property variable)
      if(NOT "${${variable}}" STREQUAL "")
        string(APPEND script
               "  set_tests_properties(\${${name}_cases} PROPERTIES ${property} [==[${${variable}}]==])\n")
      endif()
    endwhile()
    set(properties_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
    file(WRITE ${properties_script} "${script}endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_script})
    return()
  endif()
  add_test(NAME ${name} COMMAND ${command})
  while(properties)
    list(POP_FRONT properties property variable)
    if(NOT "${${variable}}" STREQUAL "")
      set_tests_properties(${name} PROPERTIES ${property} "${${variable}}")
    endif()
  endwhile()
endfunction()

# kondiciogram_add_wine_session(<session> [WINDOW_MANAGER] [LANG <locale>] [PRINT_SCHEDULER] [DPI <dpi>])
# Windows: a private Wine session, the CTest fixture wine_<session>, which a test joins with WINE_SESSION <session>:
# its own prefix, home and X server, on openbox with WINDOW_MANAGER, in the C library's locale LANG (C.UTF-8 by
# default), with PRINT_SCHEDULER the tests' own print scheduler as Windows' printers (the fixture cups_<session>),
# else no printer at all; at the Windows DPI <dpi> (96, Windows' 100 %, by default), a high-density screen. wine_session.<session>_start makes it before the first of its tests and leaves its
# processes running, wine_session.<session>_stop stops exactly those after the last; its files are in
# KONDICIOGRAM_WINE_SESSIONS_DIR/<session>, made afresh by each run.
function(kondiciogram_add_wine_session session)
  cmake_parse_arguments(PARSE_ARGV 1 arg "WINDOW_MANAGER;PRINT_SCHEDULER" "LANG;DPI" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kondiciogram_add_wine_session(${session}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  set(folder ${KONDICIOGRAM_WINE_SESSIONS_DIR}/${session})
  set(options)
  if(arg_WINDOW_MANAGER)
    list(APPEND options --window-manager)
  endif()
  if(arg_LANG)
    list(APPEND options --lang ${arg_LANG})
  endif()
  if(arg_DPI)
    list(APPEND options --dpi ${arg_DPI})
  endif()
  set(scheduler)
  if(arg_PRINT_SCHEDULER)
    set(cups ${folder}-cups)
    list(APPEND options --cups ${cups})
    set(scheduler FIXTURES cups_${session})
    kondiciogram_add_test(cups_start.${session} PLATFORMS windows SETUP cups_${session}
                          COMMAND bash ${KONDICIOGRAM_TESTING_DIR}/cups-start.sh ${cups})
    kondiciogram_add_test(cups_stop.${session} PLATFORMS windows CLEANUP cups_${session}
                          COMMAND bash ${KONDICIOGRAM_TESTING_DIR}/cups-stop.sh ${cups})
  endif()
  set(session_script ${KONDICIOGRAM_PYTHON} -B ${KONDICIOGRAM_TESTING_DIR}/wine-session.py)
  kondiciogram_add_test(wine_session.${session}_start PLATFORMS windows SETUP wine_${session} ${scheduler}
                        TIMEOUT ${KONDICIOGRAM_WINE_PREFIX_SECONDS}
                        COMMAND ${session_script} start ${folder} ${options})
  kondiciogram_add_test(wine_session.${session}_stop PLATFORMS windows CLEANUP wine_${session} ${scheduler}
                        COMMAND ${session_script} stop ${folder})
endfunction()

# After the tests, none of the build's programs may still run: a test stops what it starts. The clean-up of the
# fixture every test requires, so that ctest checks it as make check does, whichever tests it runs.
kondiciogram_add_test(leftover_processes PLATFORMS linux CLEANUP leftover_processes
                      COMMAND ${KONDICIOGRAM_PYTHON} -B ${KONDICIOGRAM_TESTING_DIR}/leftover-processes.py ${CMAKE_BINARY_DIR})

# The session of the cross-built tests, which run one program after another on its desktop, the window tests
# one at a time (windows_desktop).
if(WIN32)
  kondiciogram_add_wine_session(shared WINDOW_MANAGER)
endif()
