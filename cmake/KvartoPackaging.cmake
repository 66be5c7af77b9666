# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package `kvarto`: the kit folder as /opt/kvarto, one menu entry
# and icon per window program. Install paths are relative to the filesystem root, so
# `cmake --install <build> --prefix <stage>` gives the package's tree.
#
# Included after KvartoKit.cmake: what ships is the assembled kit folder, the
# programs and the source kit/ in one, with nothing listed by name.

set(KVARTO_INSTALL_DIR opt/kvarto)
set(packaging_dir "${PROJECT_SOURCE_DIR}/packaging")

# USE_SOURCE_PERMISSIONS keeps the programs executable and the documents not.
install(DIRECTORY "${KVARTO_KIT_DIR}/" DESTINATION ${KVARTO_INSTALL_DIR} USE_SOURCE_PERMISSIONS)
# The kit folder keeps the programs' symbols for profiling; the package
# strips them as install(TARGETS) would (cpack asks for it, as does
# `cmake --install --strip`), and drops the compiler's .comment notes as
# Debian's own packages do.
if(CMAKE_STRIP)
  foreach(program IN LISTS KVARTO_KIT_PROGRAMS)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND [==[${CMAKE_STRIP}]==] --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KVARTO_INSTALL_DIR}/${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
  endforeach()
endif()
# The entries start the programs in /opt/kvarto: they find their documents and
# "База тестов/" relative to the current folder.
set(desktop_files "${packaging_dir}/kvarto-lab.desktop" "${packaging_dir}/kvarto-tests.desktop"
                  "${packaging_dir}/kvarto-testeditor.desktop")
install(FILES ${desktop_files} DESTINATION usr/share/applications)
install(FILES "${packaging_dir}/kvarto-lab.svg" "${packaging_dir}/kvarto-tests.svg"
              "${packaging_dir}/kvarto-testeditor.svg"
  DESTINATION usr/share/icons/hicolor/scalable/apps)

# Teachers run kvarto-testbase from a terminal, in whatever folder their
# sources are: on the PATH as a link to the kit's copy, with its manual page
# (Russian, compressed as Debian keeps them).
if(TARGET kvarto-testbase)
  set(testbase_link "${CMAKE_BINARY_DIR}/packaging/kvarto-testbase")
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/packaging")
  file(CREATE_LINK "/${KVARTO_INSTALL_DIR}/kvarto-testbase" "${testbase_link}" SYMBOLIC)
  install(FILES "${testbase_link}" DESTINATION usr/bin)
  set(testbase_man "${CMAKE_BINARY_DIR}/packaging/kvarto-testbase.1.gz")
  add_custom_command(OUTPUT "${testbase_man}"
    COMMAND gzip -9 -n -c "${packaging_dir}/kvarto-testbase.1" > "${testbase_man}"
    DEPENDS "${packaging_dir}/kvarto-testbase.1"
    COMMENT "Compressing the manual page of kvarto-testbase")
  add_custom_target(kvarto_manual ALL DEPENDS "${testbase_man}")
  install(FILES "${testbase_man}" DESTINATION usr/share/man/man1)

  # The manual renders without a warning, and its example source builds
  # into a test that check passes.
  add_test(NAME Package.TestbaseManualRendersAndItsExampleBuilds
    COMMAND bash "${packaging_dir}/check_manual.sh"
            "${packaging_dir}/kvarto-testbase.1" "$<TARGET_FILE:kvarto-testbase>")
  set_tests_properties(Package.TestbaseManualRendersAndItsExampleBuilds PROPERTIES LABELS package)
endif()

# The machine-readable copyright (our licence and that of all we ship) and the
# changelog go where Debian keeps them; the override says why the kit lives in
# /opt.
set(doc_dir usr/share/doc/kvarto)
install(FILES "${packaging_dir}/copyright" DESTINATION ${doc_dir})
# The version shipped and the changelog's newest entry are one fact: a release
# that forgets the changelog stops at configure time.
file(STRINGS "${packaging_dir}/changelog" changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^kvarto \\(([^)]+)\\) ")
  message(FATAL_ERROR "packaging/changelog does not start with a 'kvarto (VERSION)' entry")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog's newest entry is ${CMAKE_MATCH_1}, the project is "
                      "${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}")
endif()
set(changelog_gz "${CMAKE_BINARY_DIR}/packaging/changelog.gz")
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/packaging")
add_custom_command(OUTPUT "${changelog_gz}"
  COMMAND gzip -9 -n -c "${packaging_dir}/changelog" > "${changelog_gz}"
  DEPENDS "${packaging_dir}/changelog"
  COMMENT "Compressing the package's changelog")
add_custom_target(kvarto_changelog ALL DEPENDS "${changelog_gz}")
install(FILES "${changelog_gz}" DESTINATION ${doc_dir})
install(FILES "${packaging_dir}/kvarto.lintian-overrides" DESTINATION usr/share/lintian/overrides
  RENAME kvarto)

# Whoever builds the package for their machines signs it: an institution
# passes its own -DKVARTO_MAINTAINER="Name <address>" without editing a file.
set(KVARTO_MAINTAINER "Kvarto maintainers <kvarto@example.org>" CACHE STRING
  "Maintainer field of the Debian package: Name <address>")
if(NOT KVARTO_MAINTAINER MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "KVARTO_MAINTAINER must read 'Name <user@host.domain>', "
                      "got '${KVARTO_MAINTAINER}'")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvarto)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Кафедра ОЛМ")
set(CPACK_PACKAGE_CONTACT "${KVARTO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KVARTO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "teaching and testing kit on first- and second-order digital filters")
set(CPACK_PACKAGE_DESCRIPTION
  "Laboratory exercise «Анализ и эмпирический синтез ЦФ 1 и 2 порядка»: the lab
program KvartoWXP, the test program KvartoTests, the teachers' test editor
KvartoTestEditor, their documents and the test base, installed together in
/opt/kvarto, and kvarto-testbase, the teachers' tool that makes and checks the
tests' files.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Shared libraries are found by dpkg-shlibdeps; the fonts the windows are
# laid out with and Qt's Russian texts are loaded at run time and have to be
# named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-translations-l10n")
# Documents are opened through the desktop's default handler.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)

# Packaging a sanitized build means nothing, and the start under Xvfb would
# only measure the sanitizers.
if(TARGET KvartoWXP AND TARGET KvartoTests AND TARGET KvartoTestEditor AND NOT KVARTO_SANITIZE)
  add_test(NAME Package.DebianPackageHoldsTheKitAndStarts
    COMMAND bash "${packaging_dir}/check_package.sh"
            "${CMAKE_CPACK_COMMAND}" "${CMAKE_BINARY_DIR}" "${KVARTO_KIT_SOURCE}")
  # Other tests start Xvfb too; xvfb-run -a picks its display racily.
  set_tests_properties(Package.DebianPackageHoldsTheKitAndStarts PROPERTIES
    LABELS "package;xvfb" RESOURCE_LOCK xvfb SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()

# The lintian verdict itself, on probe packages with and without the errors
# it must catch.
foreach(lintian_case PassesWithWarningsOnly=warnings-only FailsWithoutCopyright=no-copyright
                     FailsOnMaintainerAtLocalhost=maintainer-on-localhost
                     FailsWithoutChangelog=no-changelog)
  string(REPLACE "=" ";" lintian_case "${lintian_case}")
  list(GET lintian_case 0 test_name)
  list(GET lintian_case 1 script_case)
  add_test(NAME Package.LintianVerdict${test_name}
    COMMAND bash "${packaging_dir}/run_lintian_test.sh" ${script_case})
  set_tests_properties(Package.LintianVerdict${test_name} PROPERTIES
    LABELS package SKIP_RETURN_CODE 77)
endforeach()

add_test(NAME Package.DesktopEntriesAreValid
  COMMAND bash "${packaging_dir}/check_package.sh" --desktop-only ${desktop_files})
set_tests_properties(Package.DesktopEntriesAreValid PROPERTIES
  LABELS package SKIP_RETURN_CODE 77)
