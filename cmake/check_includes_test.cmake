# SPDX-License-Identifier: GPL-3.0-or-later
# The include check's own test: a scratch tree of three libraries, base <-
# middle <- top, and a tool, each case adding one file; the check must pass
# the good ones and name the file and the library in the faulty ones.
#
# cmake -DCHECK=<source>/cmake/check_includes.cmake -P check_includes_test.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT CHECK)
  message(FATAL_ERROR "CHECK is not set")
endif()
set(scratch "${CMAKE_CURRENT_BINARY_DIR}/include_check_scratch")
set(failures 0)

# run_case(<name> <file> <text> <expected: ok or a piece of the message>)
function(run_case name file text expected)
  file(REMOVE_RECURSE "${scratch}")
  set(root "${scratch}/root")
  file(WRITE "${root}/base/base.h" "#pragma once\n#include <QString>\n")
  file(WRITE "${root}/base/base.cpp" "#include \"base/base.h\"\n")
  file(WRITE "${root}/middle/middle.h" "#pragma once\n#include \"base/base.h\"\n")
  file(WRITE "${root}/middle/middle_test.cpp" "#include \"middle/middle.h\"\n#include \"top/top.h\"\n")
  file(WRITE "${root}/top/top.h" "#pragma once\n#include \"middle/middle.h\"\n")
  file(WRITE "${root}/tools/tool.cpp" "#include \"top/top.h\"\n")
  file(WRITE "${root}/${file}" "${text}")
  file(WRITE "${scratch}/manifest.cmake" "
set(ROOT [==[${root}]==])
set(LIBRARIES base;middle;top)
set(FOLDER_base base)
set(USES_base Qt6::Core)
set(FOLDER_middle middle)
set(USES_middle base)
set(FOLDER_top top)
set(USES_top middle)
set(USERS middle_test;tool)
set(SOURCES_middle_test middle/middle_test.cpp)
set(USES_middle_test middle;top)
set(SOURCES_tool tools/tool.cpp)
set(USES_tool top)
set(WHOLE_BUILD TRUE)
")
  execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${scratch}/manifest.cmake -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected STREQUAL "ok")
    if(NOT result EQUAL 0)
      message("FAIL: ${name}: refused a good tree:\n${output}")
      math(EXPR failures "${failures} + 1")
    endif()
  else()
    string(FIND "${output}" "${expected}" at)
    if(result EQUAL 0 OR at EQUAL -1)
      message("FAIL: ${name}: expected a refusal saying '${expected}', got (${result}):\n${output}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

run_case(OwnHeaderAndADependency base/more.cpp "#include \"base/base.h\"\n#include <vector>\n" ok)
run_case(DependencyOfADependencyNamedDirectly top/top.cpp "#include \"middle/middle.h\"\n" ok)
run_case(HeaderOfAUser base/bad.cpp "#include \"middle/middle.h\"\n"
         "base/bad.cpp includes \"middle/middle.h\" of middle, which base does not name")
run_case(ReachedOnlyThroughAnotherLibrary top/top.cpp "#include \"base/base.h\"\n"
         "top/top.cpp includes \"base/base.h\" of base, which top does not name")
run_case(IndentedInclude top/top.cpp "  #  include \"base/base.h\"\n" "top/top.cpp includes \"base/base.h\"")
run_case(FolderOfNoLibrary top/top.cpp "#include \"elsewhere/x.h\"\n" "which is in no library's folder")
run_case(PathNotFromTheRoot top/top.cpp "#include \"top.h\"\n" "write the path from the project root")
run_case(ParentFolderPath top/top.cpp "#include \"top/../base/base.h\"\n" "write the path from the project root")
run_case(StrayFileOfAProgramFolder tools/other.cpp "#include \"top/top.h\"\n"
         "tools/other.cpp belongs to no library or target")
run_case(ProgramBeyondItsDeps tools/tool.cpp "#include \"middle/middle.h\"\n"
         "tools/tool.cpp includes \"middle/middle.h\" of middle, which tool does not name")

file(REMOVE_RECURSE "${scratch}")
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
message("ok: the include check passes good trees and names each fault")
