# Builds the core a second time, with emscripten, as the ES module the page imports.
find_program(EMCMAKE emcmake REQUIRED)
find_program(NODE node REQUIRED)
set(RUNGWERK_WASM_DIR ${CMAKE_BINARY_DIR}/wasm)
set(RUNGWERK_CORE_MODULE ${RUNGWERK_WASM_DIR}/src/bindings/rungwerk_core.mjs)
# Debian's emscripten finds its node modules only through NODE_PATH.
set(RUNGWERK_EM_ENV ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# The WebAssembly build's targets: the module, and the determinism test's checker for the tests.
set(core_wasm_targets rungwerk_core)
if(RUNGWERK_BUILD_TESTS)
  list(APPEND core_wasm_targets engine_determinism_check)
endif()

if(CMAKE_GENERATOR MATCHES "Make")
  # A sub-make of this build's make ($(MAKE) marks it so): it shares the jobs of the build that
  # runs it. env execs make directly, so the job server's descriptors reach it.
  set(core_wasm_build env NODE_PATH=/usr/share/nodejs $(MAKE) -C ${RUNGWERK_WASM_DIR}
                      ${core_wasm_targets})
  set(core_wasm_build_file ${RUNGWERK_WASM_DIR}/Makefile)
else()
  set(core_wasm_build ${RUNGWERK_EM_ENV} ${CMAKE_COMMAND} --build ${RUNGWERK_WASM_DIR} --target
                      ${core_wasm_targets})
  set(core_wasm_build_file ${RUNGWERK_WASM_DIR}/build.ninja)
endif()

# Configured once: from then on the sub-build configures itself again when one of its CMake files
# changes. The query asks CMake to list those files, for the depfile below; a sub-build configured
# without it (by an older build of this tree) is configured again.
set(core_wasm_query ${RUNGWERK_WASM_DIR}/.cmake/api/v1/query/cmakeFiles-v1)
add_custom_command(
  OUTPUT ${core_wasm_build_file} ${core_wasm_query}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RUNGWERK_WASM_DIR}/.cmake/api/v1/query
  COMMAND ${CMAKE_COMMAND} -E touch ${core_wasm_query}
  COMMAND ${RUNGWERK_EM_ENV} ${EMCMAKE} ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR}
          -B ${RUNGWERK_WASM_DIR} -G ${CMAKE_GENERATOR} -DCMAKE_BUILD_TYPE=Release
  COMMENT "Configuring the core's WebAssembly build"
  VERBATIM)

# The sub-build runs only when a file it read has changed or gone: after it has built, the step
# writes a depfile of the sources, headers and CMake files of the source tree that it read, so a
# build with nothing changed starts no sub-build and lists no folder.
set(core_wasm_stamp ${CMAKE_BINARY_DIR}/core_wasm.stamp)
set(core_wasm_depfile ${CMAKE_BINARY_DIR}/core_wasm.d)
add_custom_command(
  OUTPUT ${core_wasm_stamp}
  BYPRODUCTS ${RUNGWERK_CORE_MODULE}
  COMMAND ${core_wasm_build}
  COMMAND ${NODE} ${PROJECT_SOURCE_DIR}/tools/build_inputs/wasm_inputs.js ${RUNGWERK_WASM_DIR}
          ${core_wasm_depfile} ${core_wasm_stamp} ${CMAKE_MAKE_PROGRAM} ${core_wasm_targets}
  DEPENDS ${core_wasm_build_file}
          ${PROJECT_SOURCE_DIR}/tools/build_inputs/wasm_inputs.js
          ${PROJECT_SOURCE_DIR}/tools/build_inputs/depfile.js
  DEPFILE ${core_wasm_depfile}
  WORKING_DIRECTORY ${RUNGWERK_WASM_DIR}
  # Ninja: the sub-build runs its own jobs; its output shows as it comes.
  USES_TERMINAL
  COMMENT "Building the core as WebAssembly"
  VERBATIM)
add_custom_target(core_wasm DEPENDS ${core_wasm_stamp})

if(RUNGWERK_BUILD_TESTS)
  # The determinism test's recorded state, reached by the WebAssembly build too.
  add_test(NAME engine_determinism_wasm
           COMMAND node ${RUNGWERK_WASM_DIR}/src/engine/engine_determinism_check.cjs)
endif()
