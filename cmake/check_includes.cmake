# SPDX-License-Identifier: GPL-3.0-or-later
# The include check: every file of a library's folder includes, by quoted
# path from the project root, only headers of that library and of the
# libraries it names as DEPS or PRIVATE_DEPS; a file that is a source of a
# program, a test or a benchmark may include the libraries that target names
# as well. Reached through another library does not count: a file that uses
# a library names it. Files of folders that hold programs only (tools/,
# bench/) must belong to some target, which only a build of every folder can
# tell.
#
# cmake -DMANIFEST=<build>/kvarto_dependencies.cmake -P check_includes.cmake
# The manifest is written at configure time by kvarto_finish_libraries; the
# sources are read as they are now, so a new include is checked without
# configuring again.
cmake_minimum_required(VERSION 3.25)
if(NOT MANIFEST OR NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "MANIFEST names no file: '${MANIFEST}'")
endif()
include("${MANIFEST}")

# Which library each folder holds.
foreach(library IN LISTS LIBRARIES)
  set("OWNER_${FOLDER_${library}}" ${library})
endforeach()

# Which targets name each file as a source.
set(folders "")
foreach(library IN LISTS LIBRARIES)
  list(APPEND folders "${FOLDER_${library}}")
endforeach()
foreach(user IN LISTS USERS)
  foreach(source IN LISTS SOURCES_${user})
    list(APPEND "USERS_OF_${source}" ${user})
    get_filename_component(folder "${source}" DIRECTORY)
    list(APPEND folders "${folder}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES folders)

set(problems "")
set(count 0)
foreach(folder IN LISTS folders)
  file(GLOB files RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  list(SORT files)
  foreach(file IN LISTS files)
    math(EXPR count "${count} + 1")
    set(allowed "")
    set(owners "")
    if(DEFINED "OWNER_${folder}")
      set(owner "${OWNER_${folder}}")
      list(APPEND allowed ${owner} ${USES_${owner}})
      list(APPEND owners ${owner})
    endif()
    foreach(user IN LISTS "USERS_OF_${file}")
      list(APPEND allowed ${user} ${USES_${user}})
      list(APPEND owners ${user})
    endforeach()
    if(NOT owners)
      if(WHOLE_BUILD)
        list(APPEND problems "${file} belongs to no library or target: name it in one")
      endif()
      continue()
    endif()
    list(JOIN owners ", " owners_text)
    file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "\"([^\"]*)\"")
        continue()
      endif()
      set(header "${CMAKE_MATCH_1}")
      get_filename_component(header_folder "${header}" DIRECTORY)
      if(header_folder STREQUAL "" OR header MATCHES "(^|/)\\.\\.?/")
        list(APPEND problems "${file} includes \"${header}\": write the path from the project root")
      elseif(NOT DEFINED "OWNER_${header_folder}")
        list(APPEND problems "${file} includes \"${header}\", which is in no library's folder")
      else()
        set(library "${OWNER_${header_folder}}")
        if(NOT library IN_LIST allowed)
          list(APPEND problems
            "${file} includes \"${header}\" of ${library}, which ${owners_text} does not name among its DEPS")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(LENGTH problems n)
  foreach(problem IN LISTS problems)
    message("${problem}")
  endforeach()
  message(FATAL_ERROR "${n} include(s) do not follow the declared dependencies")
endif()
message("ok: ${count} files include only what their libraries and targets declare")
