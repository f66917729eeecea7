# What `cmake --install` puts into its prefix, and the Debian package made from the same files.
include(GNUInstallDirs)
# Packaging and installing take what is built; they do not build every test target first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(RUNGWERK_ID com.rungwerk.app)
install(TARGETS rungwerk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/${RUNGWERK_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${RUNGWERK_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The icon theme wants one file per pixel size; icons/ draws 32, 128 and 256 pixels.
foreach(icon IN ITEMS "32x32.png:32x32" "128x128.png:128x128" "128x128@2x.png:256x256")
  string(REPLACE ":" ";" icon ${icon})
  list(GET icon 0 source)
  list(GET icon 1 size)
  install(FILES ${PROJECT_SOURCE_DIR}/icons/${source}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps RENAME ${RUNGWERK_ID}.png)
endforeach()

# Debian wants the copyright and a compressed changelog beside every package's files.
set(RUNGWERK_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${RUNGWERK_CHANGELOG_GZ}
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/data/changelog > ${RUNGWERK_CHANGELOG_GZ}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/changelog)
add_custom_target(changelog_gz ALL DEPENDS ${RUNGWERK_CHANGELOG_GZ})
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright ${RUNGWERK_CHANGELOG_GZ}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rungwerk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Rungwerk)
set(CPACK_PACKAGE_CONTACT "Rungwerk <packages@rungwerk.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor and simulator for PLC ladder-logic programs")
set(CPACK_PACKAGE_DESCRIPTION
    "Rungwerk builds ladder-logic programs of contacts, coils, timers, counters,\n\
gates, branches and data instructions, and runs them in a simulated scan\n\
engine that shows the power flow live.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY rungwerk)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://rungwerk.com/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The page's texts carry emoji ("📁 Programs", "🗑️"); without a colour emoji font they draw as boxes.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-noto-color-emoji)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)

if(RUNGWERK_BUILD_TESTS)
  find_program(LINTIAN lintian REQUIRED)
  find_program(DPKG_SHLIBDEPS dpkg-shlibdeps REQUIRED)
  add_test(NAME deb_package COMMAND ${PROJECT_SOURCE_DIR}/data/deb_package_test.sh ${CMAKE_BINARY_DIR})
endif()

# The headless test runner, beside the editor, with its manual page (compressed, as Debian wants).
install(TARGETS rungwerk-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(RUNGWERK_CHECK_MAN_GZ ${CMAKE_BINARY_DIR}/rungwerk-check.1.gz)
add_custom_command(
  OUTPUT ${RUNGWERK_CHECK_MAN_GZ}
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/data/rungwerk-check.1 > ${RUNGWERK_CHECK_MAN_GZ}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/rungwerk-check.1)
add_custom_target(rungwerk_check_man_gz ALL DEPENDS ${RUNGWERK_CHECK_MAN_GZ})
install(FILES ${RUNGWERK_CHECK_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(RUNGWERK_BUILD_TESTS)
  # The installed command runs a program's tests from the prefix (see src/host's install tests).
  add_test(NAME install_check_command
           COMMAND ${CMAKE_BINARY_DIR}/install-test/bin/rungwerk-check
                   ${PROJECT_SOURCE_DIR}/src/model/testdata/seal_in_with_tests.json)
  set_tests_properties(install_check_command PROPERTIES FIXTURES_REQUIRED installed)
endif()

if(RUNGWERK_BUILD_TESTS)
  add_test(NAME run_command_without_root COMMAND ${PROJECT_SOURCE_DIR}/scripts/run_without_root_test.sh)
endif()
