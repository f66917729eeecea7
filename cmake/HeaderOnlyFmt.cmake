# {fmt}, header-only, for both builds: Debian's headers (libfmt-dev) copied into an include
# directory of their own, so that the WebAssembly build can see them without seeing the rest of
# /usr/include (whose C library headers are not emscripten's).
find_path(RUNGWERK_FMT_HEADERS fmt/format.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT RUNGWERK_FMT_HEADERS)
  message(FATAL_ERROR "{fmt} not found: install libfmt-dev (scripts/setup.sh)")
endif()
set(RUNGWERK_FMT_INCLUDE ${CMAKE_BINARY_DIR}/fmt_include)
file(COPY ${RUNGWERK_FMT_HEADERS}/fmt DESTINATION ${RUNGWERK_FMT_INCLUDE})

add_library(rungwerk_fmt INTERFACE)
target_include_directories(rungwerk_fmt SYSTEM INTERFACE ${RUNGWERK_FMT_INCLUDE})
target_compile_definitions(rungwerk_fmt INTERFACE FMT_HEADER_ONLY)
