# Builds the core a second time, with emscripten, as the ES module the page imports.
include(ExternalProject)

find_program(EMCMAKE emcmake REQUIRED)
set(RUNGWERK_WASM_DIR ${CMAKE_BINARY_DIR}/wasm)
set(RUNGWERK_CORE_MODULE ${RUNGWERK_WASM_DIR}/src/bindings/rungwerk_core.mjs)
# Debian's emscripten finds its node modules only through NODE_PATH.
set(RUNGWERK_EM_ENV ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

ExternalProject_Add(core_wasm
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${RUNGWERK_WASM_DIR}
  CONFIGURE_COMMAND ${RUNGWERK_EM_ENV} ${EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
                    -DCMAKE_BUILD_TYPE=Release
  BUILD_COMMAND ${RUNGWERK_EM_ENV} ${CMAKE_COMMAND} --build <BINARY_DIR> --target rungwerk_core
                engine_determinism_check
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON
  BUILD_BYPRODUCTS ${RUNGWERK_CORE_MODULE}
)

if(RUNGWERK_BUILD_TESTS)
  # The determinism test's recorded state, reached by the WebAssembly build too.
  add_test(NAME engine_determinism_wasm
           COMMAND node ${RUNGWERK_WASM_DIR}/src/engine/engine_determinism_check.cjs)
endif()
