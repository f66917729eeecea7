# Builds the core a second time, with emscripten, as the ES module the page imports.
include(ExternalProject)

find_program(EMCMAKE emcmake REQUIRED)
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
  set(core_wasm_build env NODE_PATH=/usr/share/nodejs $(MAKE) -C <BINARY_DIR> ${core_wasm_targets})
else()
  set(core_wasm_build ${RUNGWERK_EM_ENV} ${CMAKE_COMMAND} --build <BINARY_DIR> --target
                      ${core_wasm_targets})
endif()

# What the WebAssembly build compiles: the sub-build runs again only when one of these changes,
# so a build with nothing changed does nothing here.
file(GLOB_RECURSE core_wasm_inputs CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/model/*
  ${PROJECT_SOURCE_DIR}/src/engine/*
  ${PROJECT_SOURCE_DIR}/src/commands/*
  ${PROJECT_SOURCE_DIR}/src/exchange/*
  ${PROJECT_SOURCE_DIR}/src/program_tests/*
  ${PROJECT_SOURCE_DIR}/src/bindings/*
  ${PROJECT_SOURCE_DIR}/src/testing/cpp/*)
list(FILTER core_wasm_inputs INCLUDE REGEX "(\\.(cpp|h|hpp|inc)|CMakeLists\\.txt)$")

ExternalProject_Add(core_wasm
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${RUNGWERK_WASM_DIR}
  CONFIGURE_COMMAND ${RUNGWERK_EM_ENV} ${EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
                    -G ${CMAKE_GENERATOR} -DCMAKE_BUILD_TYPE=Release
  BUILD_COMMAND ${core_wasm_build}
  INSTALL_COMMAND ""
  # Ninja: the sub-build runs its own jobs; its output shows as it comes.
  USES_TERMINAL_BUILD ON
  BUILD_BYPRODUCTS ${RUNGWERK_CORE_MODULE}
)
ExternalProject_Add_StepDependencies(core_wasm build ${core_wasm_inputs}
  ${PROJECT_SOURCE_DIR}/CMakeLists.txt ${PROJECT_SOURCE_DIR}/cmake/HeaderOnlyFmt.cmake)

if(RUNGWERK_BUILD_TESTS)
  # The determinism test's recorded state, reached by the WebAssembly build too.
  add_test(NAME engine_determinism_wasm
           COMMAND node ${RUNGWERK_WASM_DIR}/src/engine/engine_determinism_check.cjs)
endif()
