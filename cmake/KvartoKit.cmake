# SPDX-License-Identifier: GPL-3.0-or-later
# The kit folder: the programs beside everything the source kit/ holds
# (documents, pictures, "База тестов/"), assembled into ${CMAKE_BINARY_DIR}/kit
# by the target `kit`, which is part of every build. Running the programs,
# the benchmarks, the screenshots and the package all take this one folder.
#
# Included at the end of the top CMakeLists.txt, so the program targets exist.
# The same file, run with `cmake -P` through the settings file the build
# writes, does the copying.

if(CMAKE_SCRIPT_MODE_FILE)
  # Mirror KIT_SOURCE and KIT_PROGRAMS into KIT_DEST. Files are globbed on
  # every build, so new documents need no rule of their own; only changed
  # files are copied, and whatever is no longer in the source goes.
  cmake_minimum_required(VERSION 3.25)
  if(NOT KIT_DEST)
    message(FATAL_ERROR "KIT_DEST is not set")
  endif()
  set(wanted_files "")
  set(wanted_dirs "")
  file(MAKE_DIRECTORY "${KIT_DEST}")
  if(IS_DIRECTORY "${KIT_SOURCE}")
    file(GLOB_RECURSE source_files LIST_DIRECTORIES true RELATIVE "${KIT_SOURCE}" "${KIT_SOURCE}/*")
    foreach(relative IN LISTS source_files)
      if(IS_DIRECTORY "${KIT_SOURCE}/${relative}")
        list(APPEND wanted_dirs "${relative}")
        file(MAKE_DIRECTORY "${KIT_DEST}/${relative}")
      else()
        list(APPEND wanted_files "${relative}")
        get_filename_component(parent "${KIT_DEST}/${relative}" DIRECTORY)
        file(MAKE_DIRECTORY "${parent}")
        file(COPY_FILE "${KIT_SOURCE}/${relative}" "${KIT_DEST}/${relative}" ONLY_IF_DIFFERENT)
      endif()
    endforeach()
  endif()
  foreach(program IN LISTS KIT_PROGRAMS)
    get_filename_component(name "${program}" NAME)
    list(APPEND wanted_files "${name}")
    file(COPY_FILE "${program}" "${KIT_DEST}/${name}" ONLY_IF_DIFFERENT)
  endforeach()

  # Stale entries: files first, then folders, deepest first.
  file(GLOB_RECURSE present LIST_DIRECTORIES true RELATIVE "${KIT_DEST}" "${KIT_DEST}/*")
  set(stale_dirs "")
  foreach(relative IN LISTS present)
    if(IS_DIRECTORY "${KIT_DEST}/${relative}")
      if(NOT relative IN_LIST wanted_dirs)
        list(APPEND stale_dirs "${relative}")
      endif()
    elseif(NOT relative IN_LIST wanted_files)
      file(REMOVE "${KIT_DEST}/${relative}")
    endif()
  endforeach()
  list(SORT stale_dirs ORDER DESCENDING)
  foreach(relative IN LISTS stale_dirs)
    file(REMOVE_RECURSE "${KIT_DEST}/${relative}")
  endforeach()
  return()
endif()

set(KVARTO_KIT_SOURCE "${PROJECT_SOURCE_DIR}/kit")
set(KVARTO_KIT_DIR "${CMAKE_BINARY_DIR}/kit")

# The two programs, and the teachers' editor and tool for the tests' files.
set(KVARTO_KIT_PROGRAMS "")
foreach(program KvartoWXP KvartoTests KvartoTestEditor kvarto-testbase)
  if(TARGET ${program})
    list(APPEND KVARTO_KIT_PROGRAMS ${program})
  endif()
endforeach()

# The settings go through a file rather than the command line: the program
# paths are generator expressions and the kit's names carry blanks and
# Cyrillic letters.
set(kit_program_files "")
foreach(program IN LISTS KVARTO_KIT_PROGRAMS)
  list(APPEND kit_program_files "$<TARGET_FILE:${program}>")
endforeach()
set(kit_settings "${CMAKE_BINARY_DIR}/kvarto_kit_sync.cmake")
file(GENERATE OUTPUT "${kit_settings}" CONTENT
"set(KIT_SOURCE [==[${KVARTO_KIT_SOURCE}]==])
set(KIT_DEST [==[${KVARTO_KIT_DIR}]==])
set(KIT_PROGRAMS [==[${kit_program_files}]==])
include([==[${CMAKE_CURRENT_LIST_FILE}]==])
")

# Without outputs the target runs on every build; with nothing changed it
# only compares a handful of files.
add_custom_target(kit ALL
  COMMAND ${CMAKE_COMMAND} -P "${kit_settings}"
  COMMENT "Assembling the kit folder"
  VERBATIM)
if(KVARTO_KIT_PROGRAMS)
  add_dependencies(kit ${KVARTO_KIT_PROGRAMS})
endif()

add_test(NAME Kit.CopyFollowsTheSourceKit
  COMMAND bash "${PROJECT_SOURCE_DIR}/packaging/kit_mirror_test.sh"
          "${CMAKE_COMMAND}" "${CMAKE_CURRENT_LIST_FILE}")
set_tests_properties(Kit.CopyFollowsTheSourceKit PROPERTIES LABELS package)

# The programs, as processes of their own started in the assembled kit on a
# virtual X server, paint their first frame and exit cleanly; in the sanitized
# build that exit is also where leaks show.
if(TARGET KvartoWXP AND TARGET KvartoTests AND TARGET KvartoTestEditor)
  add_test(NAME Kit.EveryProgramStartsInTheKitFolderAndPaints
    COMMAND bash "${PROJECT_SOURCE_DIR}/packaging/start_check.sh" "${KVARTO_KIT_DIR}")
  set_tests_properties(Kit.EveryProgramStartsInTheKitFolderAndPaints PROPERTIES
    LABELS xvfb RESOURCE_LOCK xvfb TIMEOUT 180)
endif()
