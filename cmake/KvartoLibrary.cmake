# SPDX-License-Identifier: GPL-3.0-or-later
# Libraries and programs that say what they use.
#
# kvarto_add_library(NAME <name> [TESTONLY]
#                    SOURCES <files...>
#                    [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# One library per folder, named after it (lab/model -> lab_model). DEPS are
# the libraries its headers need, and so its users too (Qt components
# included: Qt6::Core, Qt6::Widgets); PRIVATE_DEPS those only its sources
# use. SOURCES of headers alone make a header-only (INTERFACE) library; a
# .qrc among them is compiled in.
#
# Every library's include root is the project root, so "lab/model/poles.h"
# reads the same everywhere, but the root comes with linking a library, not
# with the project. The root being shared, the compiler cannot stop a file
# from including a header of a library it does not depend on;
# Build.IncludesFollowDependencies (cmake/check_includes.cmake) does: a file
# of a library's folder includes headers of that library and of its DEPS and
# PRIVATE_DEPS only, named directly, not reached through another library.
#
# TESTONLY marks a library of test helpers that shares its folder with the
# folder's library: its sources are checked against its own DEPS.
#
# kvarto_add_program(NAME <name> SOURCES <files...> DEPS <targets...>
#                    [OUTPUT_DIRECTORY <folder under the build>])
# A program, checked the same way; it lands in <build>/bin unless told.
#
# kvarto_declare_uses(<target> SOURCES <files...> LIBRARIES <targets...>)
# For targets made otherwise (tests, benchmarks, fuzzers): what their own
# sources may include.

# Imported targets (Qt6::Core, X11::X11) are seen only where their package was
# found, so they are checked at once; our own libraries may come from a folder
# added later and are checked at the end.
function(_kvarto_note_deps)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "::")
      if(NOT TARGET ${dep})
        message(FATAL_ERROR "${dep} is no target here: find its package first")
      endif()
    else()
      set_property(GLOBAL APPEND PROPERTY KVARTO_DECLARED_DEPS ${dep})
    endif()
  endforeach()
endfunction()

function(kvarto_add_library)
  cmake_parse_arguments(ARG "TESTONLY" "NAME" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_NAME)
    message(FATAL_ERROR "kvarto_add_library: NAME is missing")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kvarto_add_library(${ARG_NAME}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(compiled ${ARG_SOURCES})
  list(FILTER compiled INCLUDE REGEX "\\.(cpp|qrc)$")
  if(compiled)
    add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
    target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    if(ARG_SOURCES MATCHES "\\.qrc(;|$)")
      set_target_properties(${ARG_NAME} PROPERTIES AUTORCC ON)
    endif()
  else()
    # Nothing to compile; the headers are listed for IDEs.
    add_library(${ARG_NAME} INTERFACE ${ARG_SOURCES})
    target_include_directories(${ARG_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
  endif()
  _kvarto_note_deps(${ARG_DEPS} ${ARG_PRIVATE_DEPS})
  if(ARG_TESTONLY)
    kvarto_declare_uses(${ARG_NAME} SOURCES ${ARG_SOURCES} LIBRARIES ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
    return()
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  get_property(owner GLOBAL PROPERTY KVARTO_FOLDER_OWNER_${folder})
  if(owner)
    message(FATAL_ERROR "kvarto_add_library(${ARG_NAME}): ${folder}/ already holds ${owner}; "
                        "one library per folder (or mark a helper library TESTONLY)")
  endif()
  set_property(GLOBAL PROPERTY KVARTO_FOLDER_OWNER_${folder} ${ARG_NAME})
  set_property(GLOBAL APPEND PROPERTY KVARTO_LIBRARIES ${ARG_NAME})
  set_property(GLOBAL PROPERTY KVARTO_LIBRARY_FOLDER_${ARG_NAME} ${folder})
  set_property(GLOBAL PROPERTY KVARTO_LIBRARY_USES_${ARG_NAME} ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
endfunction()

function(kvarto_add_program)
  cmake_parse_arguments(ARG "" "NAME;OUTPUT_DIRECTORY" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_NAME)
    message(FATAL_ERROR "kvarto_add_program: NAME is missing")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kvarto_add_program(${ARG_NAME}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS})
  if(ARG_OUTPUT_DIRECTORY)
    set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${ARG_OUTPUT_DIRECTORY})
  endif()
  _kvarto_note_deps(${ARG_DEPS})
  kvarto_declare_uses(${ARG_NAME} SOURCES ${ARG_SOURCES} LIBRARIES ${ARG_DEPS})
endfunction()

function(kvarto_declare_uses target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  set(files "")
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} "${path}")
    list(APPEND files "${path}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY KVARTO_USERS ${target})
  set_property(GLOBAL PROPERTY KVARTO_USER_SOURCES_${target} ${files})
  set_property(GLOBAL PROPERTY KVARTO_USER_USES_${target} ${ARG_LIBRARIES})
endfunction()

# Called once every folder is in: a library named as a dependency that is no
# target is a folder left out of KVARTO_FOLDERS (or a typing error), which
# would otherwise show only as a missing -l at link time. Then writes what the include check reads
# and registers it.
function(kvarto_finish_libraries)
  get_property(declared GLOBAL PROPERTY KVARTO_DECLARED_DEPS)
  list(REMOVE_DUPLICATES declared)
  foreach(dep IN LISTS declared)
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "${dep} is named as a dependency but is no target: add its folder to KVARTO_FOLDERS")
    endif()
  endforeach()

  get_property(libraries GLOBAL PROPERTY KVARTO_LIBRARIES)
  get_property(users GLOBAL PROPERTY KVARTO_USERS)
  set(manifest "# Written by kvarto_finish_libraries (cmake/KvartoLibrary.cmake).\n")
  string(APPEND manifest "set(ROOT [==[${PROJECT_SOURCE_DIR}]==])\n")
  string(APPEND manifest "set(LIBRARIES [==[${libraries}]==])\n")
  foreach(library IN LISTS libraries)
    get_property(folder GLOBAL PROPERTY KVARTO_LIBRARY_FOLDER_${library})
    get_property(uses GLOBAL PROPERTY KVARTO_LIBRARY_USES_${library})
    string(APPEND manifest "set(FOLDER_${library} [==[${folder}]==])\n")
    string(APPEND manifest "set(USES_${library} [==[${uses}]==])\n")
  endforeach()
  string(APPEND manifest "set(USERS [==[${users}]==])\n")
  # A narrowed build leaves out targets whose files still lie in tools/ and
  # bench/; only a build of every folder can tell a file no target names.
  set(whole TRUE)
  foreach(folder IN LISTS KVARTO_ALL_FOLDERS)
    if(NOT folder IN_LIST KVARTO_FOLDERS)
      set(whole FALSE)
    endif()
  endforeach()
  string(APPEND manifest "set(WHOLE_BUILD ${whole})\n")
  foreach(user IN LISTS users)
    get_property(sources GLOBAL PROPERTY KVARTO_USER_SOURCES_${user})
    get_property(uses GLOBAL PROPERTY KVARTO_USER_USES_${user})
    string(APPEND manifest "set(SOURCES_${user} [==[${sources}]==])\n")
    string(APPEND manifest "set(USES_${user} [==[${uses}]==])\n")
  endforeach()
  set(manifest_file ${CMAKE_BINARY_DIR}/kvarto_dependencies.cmake)
  file(WRITE ${manifest_file} "${manifest}")

  set(check ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake)
  add_test(NAME Build.IncludesFollowDependencies
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest_file} -P ${check})
  add_test(NAME Build.IncludeCheckRefusesUndeclaredIncludes
    COMMAND ${CMAKE_COMMAND} -DCHECK=${check} -P ${PROJECT_SOURCE_DIR}/cmake/check_includes_test.cmake)
  set_tests_properties(Build.IncludesFollowDependencies Build.IncludeCheckRefusesUndeclaredIncludes
    PROPERTIES LABELS build)
endfunction()
