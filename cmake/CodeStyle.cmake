# Format and lint checks: the test run fails on unformatted code or a broken lint rule.
if(RUNGWERK_BUILD_TESTS)
  foreach(check cpp ts lint)
    add_test(NAME code_style_${check}
             COMMAND ${PROJECT_SOURCE_DIR}/tools/code_style/check_style.sh ${check})
  endforeach()
endif()
