# SPDX-License-Identifier: GPL-3.0-or-later
include(GoogleTest)

# kvarto_add_test(<name> [WIDGETS] [XVFB] SOURCES <files...> LIBRARIES <targets...>)
# One GoogleTest binary per library; every test case becomes its own ctest
# entry, discovered when ctest runs so a build never has to execute tests.
# WIDGETS gives the binary a main that creates the QApplication windows need.
# Such a binary's cases run twice: under the C locale (C.UTF-8) and, with the
# suffix "/ru_RU" (ctest -R /ru_RU), under ru_RU.UTF-8, the locale of the
# students' desktops. QApplication hands the environment's locale to the C
# library, so the two runs see different numeric and date conventions.
# XVFB runs the binary (listing included) under a virtual X server of its own
# on Qt's xcb platform, for tests that need a real display: other processes'
# windows, X properties. Such entries carry the label "xvfb".
function(kvarto_add_test name)
  cmake_parse_arguments(ARG "WIDGETS;XVFB" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  kvarto_declare_uses(${name} SOURCES ${ARG_SOURCES} LIBRARIES ${ARG_LIBRARIES})
  if(ARG_WIDGETS)
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} kvarto_widgets_test_main)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest_main)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(platform offscreen)
  set(properties)
  set(discovery_timeout 5)
  if(ARG_XVFB)
    # gtest_discover_tests puts a target's emulator in front of the binary,
    # both to list the cases and to run each one. xvfb-run is looked up on
    # PATH when the tests run, so a build configured before the test
    # packages were installed still finds it.
    set_target_properties(${name} PROPERTIES
      CROSSCOMPILING_EMULATOR "xvfb-run;-a;-s;-screen 0 1280x1024x24")
    # xvfb-run -a picks the first display number without a lock file, so two
    # servers started at once can pick the same one; this xvfb-run retries
    # then, older ones fail. One server at a time within a ctest run.
    set(platform xcb)
    set(properties RESOURCE_LOCK xvfb LABELS xvfb)
    set(discovery_timeout 60)
  endif()
  set(environment ENVIRONMENT "QT_QPA_PLATFORM=${platform}")
  if(NOT ARG_WIDGETS)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT ${discovery_timeout}
      NO_PRETTY_VALUES
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      PROPERTIES ${environment} ${properties})
    return()
  endif()
  # gtest_discover_tests flattens its properties into one list, so a value
  # cannot be a list itself: the platform goes into ENVIRONMENT and the locale
  # into ENVIRONMENT_MODIFICATION. LC_ALL outranks LANG and LC_* both for the
  # C library and for Qt's system locale.
  foreach(locale C.UTF-8 ru_RU.UTF-8)
    set(suffix "")
    if(locale STREQUAL "ru_RU.UTF-8")
      set(suffix "/ru_RU")
    endif()
    string(MAKE_C_IDENTIFIER "${name}_${locale}_TESTS" list)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT ${discovery_timeout}
      NO_PRETTY_VALUES
      TEST_SUFFIX "${suffix}"
      TEST_LIST ${list}
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      PROPERTIES ${environment} ENVIRONMENT_MODIFICATION "LC_ALL=set:${locale}" ${properties})
  endforeach()
endfunction()

# kvarto_add_fuzzer(<name> SOURCES <files...> LIBRARIES <targets...>
#                   SEEDS <folder> [RUNS <n>] [MAX_TIME <seconds>] [MAX_LEN <bytes>])
# A fuzz target: a source defining LLVMFuzzerTestOneInput (and, if it needs
# set-up, LLVMFuzzerInitialize).
# In the clang sanitized build it is a libFuzzer program whose ctest entry
# runs inputs from the seed folder until RUNS of them or MAX_TIME seconds have
# passed, whichever comes first; new inputs go to a scratch corpus in the
# build folder, never into the sources. The time bound keeps CI's length in
# hand where inputs are costly: 4 KB of binary packet can hold thousands of
# values, each read, written in both forms and read back, while the coverage
# found levels off long before the runs end.
# In every other build it gets the replay main of fuzz_replay_main.cpp, and
# its ctest entry (<name>.ReplaysSeeds) passes each seed once through the
# same checks, naming the seed that fails.
set(KVARTO_FUZZ_REPLAY_MAIN ${CMAKE_CURRENT_LIST_DIR}/fuzz_replay_main.cpp)
function(kvarto_add_fuzzer name)
  cmake_parse_arguments(ARG "" "SEEDS;RUNS;MAX_TIME;MAX_LEN" "SOURCES;LIBRARIES" ${ARGN})
  kvarto_declare_uses(${name} SOURCES ${ARG_SOURCES} LIBRARIES ${ARG_LIBRARIES})
  if(NOT ARG_RUNS)
    set(ARG_RUNS 20000)
  endif()
  if(NOT ARG_MAX_TIME)
    set(ARG_MAX_TIME 60)
  endif()
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 4096)
  endif()
  set(sources ${ARG_SOURCES})
  if(NOT KVARTO_FUZZ)
    list(APPEND sources ${KVARTO_FUZZ_REPLAY_MAIN})
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(NOT KVARTO_FUZZ)
    add_test(NAME ${name}.ReplaysSeeds COMMAND ${name} ${ARG_SEEDS})
    set_tests_properties(${name}.ReplaysSeeds PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS fuzz)
    return()
  endif()
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_BINARY_DIR}/fuzz/${name}-corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${name}
    COMMAND ${name} -runs=${ARG_RUNS} -max_total_time=${ARG_MAX_TIME} -max_len=${ARG_MAX_LEN} -timeout=10
            -rss_limit_mb=2048 ${corpus} ${ARG_SEEDS})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS fuzz)
endfunction()

# Every CMake package this build found must come from a Debian package that
# ./kvarto installs or pulls in through Depends; one installed by hand or only
# recommended breaks the build on a fresh machine while passing here.
add_test(NAME Package.CMakePackagesComeFromTheKvartoLists
  COMMAND bash "${PROJECT_SOURCE_DIR}/packaging/check_cmake_packages.sh"
          "${CMAKE_BINARY_DIR}/CMakeCache.txt" --kvarto "${PROJECT_SOURCE_DIR}/kvarto")
add_test(NAME Package.CMakePackageCheckRefusesIncompleteLists
  COMMAND bash "${PROJECT_SOURCE_DIR}/packaging/check_cmake_packages_test.sh"
          "${CMAKE_BINARY_DIR}/CMakeCache.txt" "${PROJECT_SOURCE_DIR}/kvarto")
set_tests_properties(Package.CMakePackagesComeFromTheKvartoLists Package.CMakePackageCheckRefusesIncompleteLists
  PROPERTIES LABELS package)

# The tree stays as clang-format writes it with .clang-format.
add_test(NAME Format.SourcesAreFormatted
  COMMAND bash "${PROJECT_SOURCE_DIR}/cmake/check_format.sh" "${PROJECT_SOURCE_DIR}")
add_test(NAME Format.CheckNamesUnformattedFiles
  COMMAND bash "${PROJECT_SOURCE_DIR}/cmake/check_format_test.sh" "${PROJECT_SOURCE_DIR}/cmake/check_format.sh"
          "${PROJECT_SOURCE_DIR}/.clang-format")
set_tests_properties(Format.SourcesAreFormatted Format.CheckNamesUnformattedFiles PROPERTIES LABELS format)
