# The page: Vite bundles the UI and the core module into index.html, one script and one style sheet.
find_program(NPX npx REQUIRED)
set(RUNGWERK_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(RUNGWERK_DIST_STAMP ${CMAKE_BINARY_DIR}/dist.stamp)

set(RUNGWERK_DIST_DEPFILE ${CMAKE_BINARY_DIR}/dist.d)

# The step writes a depfile of every source file that the type check and Vite read, so that a
# build with nothing changed neither bundles again nor lists the source folders to find out.
add_custom_command(
  OUTPUT ${RUNGWERK_DIST_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${RUNGWERK_DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E env RUNGWERK_CORE_MODULE=${RUNGWERK_CORE_MODULE}
          ${NODE} ${PROJECT_SOURCE_DIR}/tools/build_inputs/bundle_page.js
          ${RUNGWERK_DIST_DIR} ${RUNGWERK_DIST_DEPFILE} ${RUNGWERK_DIST_STAMP}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  DEPENDS ${RUNGWERK_CORE_MODULE} core_wasm
          ${PROJECT_SOURCE_DIR}/tools/build_inputs/bundle_page.js
          ${PROJECT_SOURCE_DIR}/tools/build_inputs/depfile.js
          ${PROJECT_SOURCE_DIR}/index.html ${PROJECT_SOURCE_DIR}/vite.config.ts
          ${PROJECT_SOURCE_DIR}/package-lock.json
  DEPFILE ${RUNGWERK_DIST_DEPFILE}
  COMMENT "Bundling the page with Vite"
  VERBATIM)
add_custom_target(page_bundle ALL DEPENDS ${RUNGWERK_DIST_STAMP})

if(RUNGWERK_BUILD_TESTS)
  # The page's unit tests run in node against the same core module the page bundles.
  add_test(NAME page_unit COMMAND ${NPX} --no-install vitest run
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(page_unit PROPERTIES ENVIRONMENT "RUNGWERK_CORE_MODULE=${RUNGWERK_CORE_MODULE}")

  # The page's browser tests (Debian's Chromium through playwright-core), against the same core
  # module and this build's page; each test file serves the page it drives. Benchmarks run only
  # when asked for.
  add_test(NAME page_e2e COMMAND ${NPX} --no-install vitest run --config vitest.e2e.config.ts
           WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(page_e2e PROPERTIES
    ENVIRONMENT "RUNGWERK_CORE_MODULE=${RUNGWERK_CORE_MODULE};RUNGWERK_DIST_DIR=${RUNGWERK_DIST_DIR};RUNGWERK_CHECK=$<TARGET_FILE:rungwerk-check>"
    TIMEOUT 1800
    RUN_SERIAL ON)

  # The trace's frame benchmark: `cmake --build build --target trace_frame_bench` for the figures;
  # the test runs it once with a few scans timed, only to show that it still runs and measures.
  set(TRACE_FRAME_BENCH ${NPX} --no-install vitest run --config vitest.e2e.config.ts
      src/shell/trace/trace.bench.e2e.ts)
  set(TRACE_FRAME_BENCH_ENV RUNGWERK_BENCH=1 RUNGWERK_CORE_MODULE=${RUNGWERK_CORE_MODULE}
      RUNGWERK_DIST_DIR=${RUNGWERK_DIST_DIR})
  add_custom_target(trace_frame_bench
    COMMAND ${CMAKE_COMMAND} -E env ${TRACE_FRAME_BENCH_ENV} ${TRACE_FRAME_BENCH}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DEPENDS page_bundle
    USES_TERMINAL
    VERBATIM)
  add_test(NAME trace_frame_bench_once COMMAND ${TRACE_FRAME_BENCH} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(trace_frame_bench_once PROPERTIES
    ENVIRONMENT "${TRACE_FRAME_BENCH_ENV};RUNGWERK_BENCH_ROUNDS=0.2"
    TIMEOUT 900
    RUN_SERIAL ON)
endif()

if(RUNGWERK_BUILD_TESTS)
  # The depfiles of the page bundle and of the WebAssembly build: in a copy of the source tree,
  # each kind of source change runs what it must, and nothing else runs.
  add_test(NAME build_reruns_what_changed
           COMMAND ${PROJECT_SOURCE_DIR}/tools/build_inputs/rebuild_test.sh)
  set_tests_properties(build_reruns_what_changed PROPERTIES TIMEOUT 3600)
endif()
