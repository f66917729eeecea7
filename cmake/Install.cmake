# What `cmake --install` puts into its prefix, and the Debian package made from the same files.
include(GNUInstallDirs)
# Packaging and installing take what is built; they do not build every test target first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(RUNGWERK_ID com.rungwerk.app)
# Everything the install rules name is built by target `app`, which the run command builds, so that
# installing and packaging after it find every file. A program or file installed here joins it.
add_custom_target(app)
# The editor, and the headless runner of a program's tests beside it.
set(RUNGWERK_INSTALLED_PROGRAMS rungwerk rungwerk-check)
install(TARGETS ${RUNGWERK_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
add_dependencies(app ${RUNGWERK_INSTALLED_PROGRAMS})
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

# Debian wants the copyright and a compressed changelog beside every package's files, and manual
# pages compressed as well (gzip -n: the same bytes on every build).
function(rungwerk_gzip source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND gzip -9 -n -c ${source} > ${output}
    DEPENDS ${source})
endfunction()
set(RUNGWERK_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
set(RUNGWERK_MANUAL_GZ ${CMAKE_BINARY_DIR}/rungwerk.1.gz)
rungwerk_gzip(${PROJECT_SOURCE_DIR}/data/changelog ${RUNGWERK_CHANGELOG_GZ})
rungwerk_gzip(${PROJECT_SOURCE_DIR}/data/rungwerk.1 ${RUNGWERK_MANUAL_GZ})
add_custom_target(compressed_docs ALL DEPENDS ${RUNGWERK_CHANGELOG_GZ} ${RUNGWERK_MANUAL_GZ})
add_dependencies(app compressed_docs)
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright ${RUNGWERK_CHANGELOG_GZ}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${RUNGWERK_MANUAL_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Where the package knowingly departs from Debian's rules, with the reasons.
install(FILES ${PROJECT_SOURCE_DIR}/data/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME rungwerk)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rungwerk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Rungwerk developers")
# No address: the project has none yet, and none is made up.
set(CPACK_PACKAGE_CONTACT "Rungwerk developers")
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

# The headless test runner's manual page.
set(RUNGWERK_CHECK_MAN_GZ ${CMAKE_BINARY_DIR}/rungwerk-check.1.gz)
rungwerk_gzip(${PROJECT_SOURCE_DIR}/data/rungwerk-check.1 ${RUNGWERK_CHECK_MAN_GZ})
add_custom_target(rungwerk_check_man_gz ALL DEPENDS ${RUNGWERK_CHECK_MAN_GZ})
add_dependencies(app rungwerk_check_man_gz)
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

if(RUNGWERK_BUILD_TESTS)
  # The run command, then the README's install and package lines as written, on this build: it
  # starts the app (a display and a session bus of its own) and rebuilds the compressed documents,
  # which the other tests of the build's installed files read (one at a time, by the lock).
  find_program(DBUS_RUN_SESSION dbus-run-session REQUIRED)
  add_test(NAME install_after_run_command
           COMMAND ${DBUS_RUN_SESSION} -- ${PROJECT_SOURCE_DIR}/cmake/under_xvfb.sh
                   ${PROJECT_SOURCE_DIR}/scripts/install_after_run_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(install_after_run_command deb_package PROPERTIES
                       RESOURCE_LOCK build_install_files)
endif()
